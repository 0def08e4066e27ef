#pragma once
// What a sheep asks of the vehicle it rides. Vehicule (game/actors) implements it; the sheep keeps the
// vehicle as a behaviour and asks through this interface, so the sheep does not depend on the actors
// that carry it. Anything else that seats sheep and lets them off by a tap can implement it too.

class Sheep;

class SheepCarrier {
public:
    virtual ~SheepCarrier() = default;
    // The rider was tapped and wants to get off: true when the vehicle lets it go (it then no longer
    // holds the sheep), false to keep it seated.
    virtual bool Escape(Sheep& sheep) = 0;
    // The rider's hop onto its seat is over.
    virtual void SheepInPlace() = 0;
};
