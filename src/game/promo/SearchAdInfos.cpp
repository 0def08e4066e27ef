/*
 * Runs the advert from request to visible button as a chain of routines. onStart hides the image
 * and button and starts DownloadAdInfo, which reads the two-line reply and hands over to
 * DownloadAdImage through adLinkImage and imageOptions_. Two flags then guard the display:
 * isReady, set at the end of the download, and receiveReady, set by SetReady. Whichever comes last
 * makes WaitForDownLoad switch the image and button on. Each early co_return leaves isReady unset,
 * so a failed first run keeps the button hidden.
 */
#include "game/promo/SearchAdInfos.h"

#include "engine/core/Engine.h"
#include "engine/net/Downloads.h"
#include "engine/render/Pictures.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenImage.h"
#include "game/promo/DevelopmentBuild.h"
#include "game/promo/PromoAddresses.h"
#include "game/promo/PromoPictures.h"
#include "game/promo/PromoReplies.h"

ENG_RECORD(
    SearchAdInfos::StoreAdd, "SearchAdInfos.StoreAdd",
    r.field("platform", &SearchAdInfos::StoreAdd::platform).field("use", &SearchAdInfos::StoreAdd::use))

void SearchAdInfos::describe(eng::ClassBuilder<SearchAdInfos>& c) {
    c.base<Touchable>();
    c.property<bool>(
        "IsAmazon", [](const SearchAdInfos&) { return IsAmazon; }, nullptr, false,
        "copy of isAmazon made when a promotion button starts");
    c.field("isAmazon", &SearchAdInfos::isAmazon, "the build is for the Amazon store; default false");
    c.field("webPage", &SearchAdInfos::webPage,
            "single-advert script: a path on the promotion server or an address; "
            "default /wembleapps/php/studioWemble_ad.php");
    c.field("stores", &SearchAdInfos::stores, "store choices; default market, market2, market3, none in use");
    c.field("debugPage", &SearchAdInfos::debugPage, "local reply file in the application data folder");
    c.field("debug", &SearchAdInfos::debug, "read debugPage instead of the server (development builds)");
    c.field("toActive", &SearchAdInfos::toActive, "the promotion panel a tap shows or hides");
    c.field("connectTimeout", &SearchAdInfos::connectTimeout, "seconds to reach the server; default 5");
    c.field("timeout", &SearchAdInfos::timeout, "seconds for each whole download; default 20");
    c.state("adLink", &SearchAdInfos::adLink);
    c.state("adLinkImage", &SearchAdInfos::adLinkImage);
    // Reports the texture as its size, or as zero while there is none.
    c.property<eng::Vec2>(
        "tex",
        [](const SearchAdInfos& s) { return s.tex ? eng::Vec2(s.tex->width, s.tex->height) : eng::Vec2(0); },
        nullptr, false, "the advert picture's width and height, pixels");
    c.state("isActive", &SearchAdInfos::isActive);
    c.state("originalScale", &SearchAdInfos::originalScale);
    c.state("pImage", &SearchAdInfos::pImage);
    c.state("pButton", &SearchAdInfos::pButton);
    c.state("receiveReady", &SearchAdInfos::receiveReady);
    c.state("isReady", &SearchAdInfos::isReady);
    c.op("SetReady", &SearchAdInfos::SetReady);
    c.op("WaitForDownLoad", &SearchAdInfos::WaitForDownLoad);
    c.validate([](const SearchAdInfos& s) -> std::string {
        // Written as !(x > 0) so that NaN is refused too; x <= 0 would let it pass.
        if (!(s.connectTimeout > 0) || !(s.timeout > 0)) return "connectTimeout and timeout must be above 0";
        return {};
    });
    c.op("IsDebug", &SearchAdInfos::IsDebug);
    c.op("DownloadAdInfo", &SearchAdInfos::DownloadAdInfo);
    c.op("DownloadAdImage", &SearchAdInfos::DownloadAdImage);
}
ENG_REGISTER(SearchAdInfos)

bool SearchAdInfos::IsDebug() {
    return DevelopmentBuild::of(engine()) && !debugPage.empty() && debug;
}

std::string SearchAdInfos::RequestAddress() {
    // The fallback when no store is in use. The first one in use replaces it, so with market off
    // and market2 and market3 on, the request ends in "?platform=market2".
    std::string store = isAmazon ? "amazon" : "android";
    for (const StoreAdd& s : stores)
        if (s.use) {
            store = s.platform;
            break;
        }
    std::string script = promotionAddress(engine(), webPage);
    // Without a promotion server the address must stay empty; adding the query would turn it into
    // a non-empty string that is no address.
    return script.empty() ? std::string() : script + "?platform=" + store;
}

eng::DownloadOptions SearchAdInfos::options() const {
    return promotionDownloads(connectTimeout, timeout);
}

void SearchAdInfos::onStart() {
    // The static copy is shared by all promotion buttons, so the last one to start decides its
    // value.
    IsAmazon = isAmazon;
    pImage = object().getComponent<eng::ScreenImage>();
    pButton = object().getComponent<eng::ScreenButton>();
    // Taken before any advert changes the scale, because DownloadAdImage fits each picture from
    // this value.
    originalScale = object().localScale();
    if (!pImage) log().error("No ScreenImage on " + object().name());
    if (!pButton) log().error("No ScreenButton on " + object().name());
    // Hidden before the routine starts, so nothing shows while the download runs. Only
    // WaitForDownLoad switches them on again.
    if (pImage) pImage->setEnabled(false);
    if (pButton) pButton->setEnabled(false);
    startRoutine(DownloadAdInfo());
}

eng::Routine SearchAdInfos::DownloadAdInfo() {
    const bool local = IsDebug();
    std::string url = RequestAddress();
    eng::DownloadOptions opts = options();
    if (local) {
        // The usual options allow web addresses only, so a local file needs both its own address
        // and its own options. A name that could leave the application folder ends the routine
        // here, before anything is requested.
        auto file = applicationFile(engine(), debugPage, options());
        if (!file) co_return;
        url = file->url;
        opts = file->options;
    }
    eng::Download request = eng::Downloads::of(engine()).get(url, opts);
    eng::DownloadResult reply = co_await request;
    // A failed request reads as an empty reply: ignored, the button stays hidden.
    std::vector<std::string> pieces = advertPieces(reply.ok() ? reply.text() : std::string());
    // Empty pieces are already gone, so a line feed at the end of the reply does no harm:
    // "picture\nlink\n" still gives two. One piece, or three, is refused before adLink and
    // adLinkImage change.
    if (pieces.size() != 2) co_return;
    adLinkImage = pieces[0];
    adLink = pieces[1];
    // Kept in a member because DownloadAdImage takes no arguments and must use the rules that fit
    // adLinkImage: web only for a server reply, the application folder only for a local one.
    imageOptions_ = options();
    if (local) {
        // A local reply names a picture file beside it; nothing outside the application folder.
        auto file = applicationFile(engine(), pieces[0], options());
        if (!file) co_return;
        adLinkImage = file->url;
        imageOptions_ = file->options;
    }
    co_await DownloadAdImage();
}

eng::Routine SearchAdInfos::DownloadAdImage() {
    // Created before the download because loadPictureInto fills an existing texture. If the
    // download then fails, this texture stays in tex but isActive is not set from it.
    tex = eng::makeTexture(eng::kDefaultTextureSide, eng::kDefaultTextureSide, "promotion advert");
    eng::Download download = eng::Downloads::of(engine()).get(adLinkImage, imageOptions_);
    eng::DownloadResult picture = co_await download;
    // Nothing arrived: no picture to show, so the button stays hidden, as without a network.
    if (!picture.ok()) co_return;
    std::string error;
    if (!eng::loadPictureInto(*tex, picture.bytes().data(), picture.bytes().size(), error)) {
        // Bytes arrived but are no usable picture. Unlike a failed download, this goes on with the
        // placeholder, so the button can still appear.
        tex = promotionPlaceholder();
    }
    // Set after decoding because tex may now be the placeholder, which was made under another
    // name.
    tex->name = "promotion advert";
    tex->bilinear = true;

    const float w = float(tex->width), h = float(tex->height);
    if (w > 0 && h > 0) {
        // Starts from originalScale, not the current scale, so running the download again does not
        // shrink the image further. The longer side keeps its scale and the other is reduced: 200
        // × 100 halves y, 100 × 200 halves x, and a square changes nothing.
        eng::Vec3 s = originalScale;
        if (w > h)
            s.y = originalScale.y * h / w;
        else
            s.x = originalScale.x * w / h;
        object().setLocalScale(s);
    }
    pSprite = eng::wholeSprite(tex, "promotion advert");
    if (pImage) pImage->sprite = pSprite;
    isActive = tex && tex->width >= 1 && tex->height >= 1;

    // Never visible earlier than one second after the level loaded.
    double wait = 1.0 - time().sinceSceneLoad();
    if (wait > 0)
        co_await eng::wait::seconds(wait);
    else
        co_await eng::wait::nextFrame();
    // Must be set before the call below, which returns at once while either flag is off.
    isReady = true;
    WaitForDownLoad();
}

void SearchAdInfos::WaitForDownLoad() {
    // Both callers set their own flag first and then come here, so the order in which picture and
    // page become ready does not matter. Calling it early or repeatedly is harmless.
    if (!isReady || !receiveReady) return;
    if (pImage) pImage->setEnabled(true);
    if (pButton) pButton->setEnabled(true);
}

void SearchAdInfos::SetReady() {
    // The flag is never cleared here, so a page that is ready before the picture is remembered
    // until DownloadAdImage finishes.
    receiveReady = true;
    WaitForDownLoad();
}

void SearchAdInfos::OnTouch() {
    eng::SceneObject* panel = toActive.get();
    if (!panel) {
        log().error("toActive not define on " + object().name() + " !");
        return;
    }
    // Decides by whether the panel is really shown, parents included, and not by the panel's own
    // switch alone.
    panel->setActive(!panel->activeInHierarchy());
}
