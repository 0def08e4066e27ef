/*
 * Holds one link and a lock that decides whether its object may stay visible. The url call stores
 * the link and lifts the lock, and a later press copies the link into the gate before showing it.
 */
#include "game/promo/AdsLink.h"

#include "engine/core/Engine.h"
#include "game/promo/ParentalCheckManager.h"

void AdsLink::describe(eng::ClassBuilder<AdsLink>& c) {
    c.state("_url", &AdsLink::_url);
    c.field("veryDisable", &AdsLink::veryDisable, "locked: hides its object when enabled; default true");
    c.field("parentalControl", &AdsLink::parentalControl, "the parental gate to open");
    c.op("url", &AdsLink::url);
    c.op("OnTouch", &AdsLink::OnTouch);
}
ENG_REGISTER(AdsLink)

void AdsLink::url(std::string link) {
    _url = std::move(link);
    // Unlock before activating: onEnable switches a still locked object off again.
    veryDisable = false;
    object().setActive(true);
}

void AdsLink::OnTouch() {
    ParentalCheckManager* gate = parentalControl.get();
    if (!gate) {
        log().error("parentalControl not define on " + object().name() + " !");
        return;
    }
    gate->urlTarget = _url;
    gate->object().setActive(true);
}

void AdsLink::onEnable() {
    if (veryDisable) object().setActive(false);
}
