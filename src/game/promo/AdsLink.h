#pragma once
// A picture of the promotion page that leads to its app. Pressing it (its on-screen button calls
// OnTouch) never opens the link: it hands the link to the parental gate and shows the gate. Until the
// page gives it a link it is locked (veryDisable) and switches its object off whenever it is enabled,
// so slots without an app stay hidden.
//
// Operations: OnTouch

#include "engine/core/Registry.h"

#include <string>

class ParentalCheckManager;

class AdsLink : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<AdsLink>& c);

    // --- level data ---
    bool veryDisable = true; // locked: the object hides itself when enabled; default true
    eng::Ref<ParentalCheckManager> parentalControl; // the gate to open; default none

    // The link; unlocks the picture and shows its object for good (by name: "url" with a text).
    void url(std::string link);
    const std::string& link() const { return _url; }
    // Gives the gate this link and shows the gate.
    void OnTouch();

    void onEnable() override;

private:
    std::string _url; // the link to open, set through url()
};
