#pragma once
// A tappable trunk: a tap drops a random fruit of its tree (`fruitPool`, whose children are the
// fruits still on the tree and those regrowing there). A fruit that cannot fall drops nothing.
// Operations: OnTouch, OnRelease

#include "game/actors/Fruit.h"

class RemoteFruitTouch : public Touchable {
public:
    static void describe(eng::ClassBuilder<RemoteFruitTouch>& c);

    eng::Ref<eng::SceneObject> fruitPool; // level data: the object whose children are the fruits
    eng::Ref<Fruit> _target;              // state: the fruit last tapped through it, or none

    // Taps a random child's fruit.
    void OnTouch() override;
    // Passes a release on to that fruit and forgets it.
    void OnRelease() override;
};
