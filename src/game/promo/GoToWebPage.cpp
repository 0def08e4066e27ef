/*
 * Turns a configured page into a full address and either opens it through the system or hands it
 * to a parental gate. The address is worked out at each press, so a changed webPage counts from
 * the next press on. The local reply settings only feed IsDebug and do not affect what a press
 * opens.
 */
#include "game/promo/GoToWebPage.h"

#include "engine/core/Engine.h"
#include "engine/platform/UrlOpener.h"
#include "game/promo/DevelopmentBuild.h"
#include "game/promo/ParentalCheckManager.h"
#include "game/promo/PromoAddresses.h"

ENG_RECORD(GoToWebPage::StoreAdd, "GoToWebPage.StoreAdd",
           r.field("platform", &GoToWebPage::StoreAdd::platform).field("use", &GoToWebPage::StoreAdd::use))

void GoToWebPage::describe(eng::ClassBuilder<GoToWebPage>& c) {
    c.field("isAmazon", &GoToWebPage::isAmazon, "the build is for the Amazon store; default false");
    c.field("webPage", &GoToWebPage::webPage,
            "address opened: a path on the promotion server or an address; "
            "default /wembleapps/php/studioWemble_ad.php");
    c.field("stores", &GoToWebPage::stores, "store choices; default market, market2, market3, none in use");
    c.field("debugPage", &GoToWebPage::debugPage, "local reply file name; default \"\"");
    c.field("debug", &GoToWebPage::debug, "asks for the local reply file; default false");
    c.field("parentalControl", &GoToWebPage::parentalControl, "gate to pass first; default none");
    c.state("adLink", &GoToWebPage::adLink);
    c.state("adLinkImage", &GoToWebPage::adLinkImage);
    c.state("tex", &GoToWebPage::tex);
    c.state("originalScale", &GoToWebPage::originalScale);
    c.op("VisitWebSite", &GoToWebPage::VisitWebSite);
    c.op("IsDebug", &GoToWebPage::IsDebug);
}
ENG_REGISTER(GoToWebPage)

void GoToWebPage::VisitWebSite() {
    // A leading '/' puts the promotion host in front, as with the default page; other text passes
    // through unchanged.
    std::string address = promotionAddress(engine(), webPage);
    if (ParentalCheckManager* gate = parentalControl.get()) {
        // The gate opens whatever urlTarget holds when the right answer is pressed, so this
        // replaces a link left by an earlier press.
        gate->urlTarget = address;
        gate->object().setActive(true);
        return;
    }
    eng::UrlOpener::of(engine()).open(address);
}

bool GoToWebPage::IsDebug() {
    return DevelopmentBuild::of(engine()) && !debugPage.empty() && debug;
}
