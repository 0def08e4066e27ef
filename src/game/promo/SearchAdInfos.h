#pragma once
// The promotion button: when it starts it asks the promotion server which app to advertise, downloads
// that app's picture and shows it on its own on-screen image, its scale fitted to the picture's
// proportions. It stays hidden (image and button off) until its picture is shown, at least one second
// has passed since the level loaded, and the promotion page is ready (DownloadData, or SetReady).
// A tap (its on-screen button calls OnTouch) shows or hides the promotion panel `toActive`.
//
// Request: webPage + "?platform=" + the first store in use, else "amazon" or "android". Reply: the
// picture's address and the app's link on two lines (see PromoReplies.h); anything else is ignored
// and the button stays hidden, as it does when the server cannot be reached.
//
// Operations: IsDebug, DownloadAdInfo, DownloadAdImage, WaitForDownLoad, SetReady, OnTouch, OnRelease

#include "engine/net/Download.h"
#include "engine/render/Sprite.h"
#include "game/input/Touchable.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class ScreenImage;
class ScreenButton;
} // namespace eng

class SearchAdInfos : public Touchable {
public:
    struct StoreAdd {
        std::string platform; // the store's name, sent as the request's platform; default ""
        bool use = false;     // this build is for this store; default false
        StoreAdd(std::string name = {}) : platform(std::move(name)) {}
    };
    static void describe(eng::ClassBuilder<SearchAdInfos>& c);

    // Copy of isAmazon made when a promotion button starts.
    static inline bool IsAmazon = false;

    // --- level data ---
    bool isAmazon = false; // the build is for the Amazon store; default false
    // The single-advert script: a path on the promotion server, or a whole address.
    std::string webPage = "/wembleapps/php/studioWemble_ad.php";
    std::vector<StoreAdd> stores{StoreAdd("market"), StoreAdd("market2"), StoreAdd("market3")};
    std::string debugPage;               // local reply file in the application data folder; default ""
    bool debug = false;                  // read debugPage instead of the server (development builds)
    eng::Ref<eng::SceneObject> toActive; // the promotion panel a tap shows or hides; default none
    float connectTimeout = 5;            // seconds to reach the server; default 5
    float timeout = 20;                  // seconds for each whole download; default 20

    // --- run-time state ---
    std::string adLink;      // the advertised app's link (second line of the reply)
    std::string adLinkImage; // the advert picture's address (first line)
    std::shared_ptr<eng::Texture> tex;
    std::shared_ptr<eng::Sprite> pSprite;
    bool isActive = false;      // tex exists with a width and a height of at least 1
    eng::Vec3 originalScale{1}; // the local scale at start
    eng::Ref<eng::ScreenImage> pImage;
    eng::Ref<eng::ScreenButton> pButton;
    bool receiveReady = false; // the promotion page is ready
    bool isReady = false;      // the advert picture is shown and its waiting time is over

    // The advertised app's link.
    const std::string& Link() const { return adLink; }
    // Development build, a debugPage and debug all hold: the local reply file is read.
    bool IsDebug();
    // The single-advert request's address ("" without a promotion server).
    std::string RequestAddress();
    // Shows the image and the button once the picture is ready and the page too; otherwise nothing.
    void WaitForDownLoad();
    // The promotion page is ready (also for level data without a page).
    void SetReady();
    // Shows the promotion panel when it is not shown, hides it otherwise.
    void OnTouch() override;
    void OnRelease() override {}

    void onStart() override;

private:
    eng::Routine DownloadAdInfo();
    eng::Routine DownloadAdImage();
    eng::DownloadOptions options() const;

    eng::DownloadOptions imageOptions_;
};

ENG_RECORD_TYPE(SearchAdInfos::StoreAdd)
