// The single-advert reply: any bytes are read as the promotion button reads them, and its picture
// address and link go where the button sends them (the download check, a development build's local
// file, the link's check before it is opened). Seeds: fuzz/corpus/advert_reply.

#include "FuzzEngine.h"

#include "engine/net/Downloads.h"
#include "engine/net/Url.h"
#include "engine/platform/UrlOpener.h"
#include "game/promo/PromoAddresses.h"
#include "game/promo/PromoReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& e = fuzz::engine();
    std::vector<std::string> pieces = advertPieces(fuzz::text(data, size));
    if (pieces.size() != 2) return 0;
    const eng::DownloadOptions options = promotionDownloads(5, 20);
    (void)eng::Downloads::check(promotionAddress(e, pieces[0]), options);
    if (auto file = applicationFile(e, pieces[0], options))
        (void)eng::Downloads::check(file->url, file->options);
    (void)eng::UrlOpener::allowed(pieces[1]);
    (void)eng::unescapeUrl(pieces[1]);
    return 0;
}
