#pragma once
// A fixed web link for level data: VisitWebSite (called by an on-screen button) opens webPage through
// the system. Only http, https and store addresses are opened. With a parental gate set, the press
// shows the gate with the address instead, and only the gate's right answer opens it.
//
// Operations: VisitWebSite, IsDebug

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <vector>

class ParentalCheckManager;

class GoToWebPage : public eng::Behaviour {
public:
    struct StoreAdd {
        std::string platform; // the store's name; default ""
        bool use = false;     // this build is for this store; default false
        StoreAdd(std::string name = {}) : platform(std::move(name)) {}
    };
    static void describe(eng::ClassBuilder<GoToWebPage>& c);

    // --- level data ---
    bool isAmazon = false; // the build is for the Amazon store; default false
    // The address opened: a path on the promotion server, or a whole address.
    std::string webPage = "/wembleapps/php/studioWemble_ad.php";
    std::vector<StoreAdd> stores{StoreAdd("market"), StoreAdd("market2"), StoreAdd("market3")};
    std::string debugPage;                          // local reply file name; default ""
    bool debug = false;                             // asks for the local reply file; default false
    eng::Ref<ParentalCheckManager> parentalControl; // a gate to pass first; default none (opens at once)

    // --- run-time state (kept for scenes that carry it; nothing reads it) ---
    std::string adLink;
    std::string adLinkImage;
    std::shared_ptr<eng::Texture> tex;
    eng::Vec3 originalScale{1};

    // Opens webPage (or shows the gate with it when parentalControl is set).
    void VisitWebSite();
    const std::string& Link() const { return adLink; }
    // Development build, a debugPage and debug all hold.
    bool IsDebug();
};

ENG_RECORD_TYPE(GoToWebPage::StoreAdd)
