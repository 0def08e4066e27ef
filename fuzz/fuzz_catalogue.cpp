// The promotion page catalogue: any bytes are cut into entries as the page does, fingerprinted, and
// every picture address and link is unescaped and checked as the page would fetch or open it.
// Seeds: fuzz/corpus/catalogue.

#include "FuzzEngine.h"

#include "engine/net/Downloads.h"
#include "engine/net/Url.h"
#include "engine/platform/UrlOpener.h"
#include "game/promo/DownloadData.h"
#include "game/promo/PromoAddresses.h"
#include "game/promo/PromoReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    (void)DownloadData::CalculateMD5Hash(text);
    const std::vector<std::string> entries = catalogueEntries(text);
    const eng::DownloadOptions options = promotionDownloads(5, 20);
    for (const CatalogueEntry& image : catalogueImages(entries)) {
        (void)DownloadData::ImageFileName(image.slot);
        (void)eng::Downloads::check(eng::unescapeUrl(image.value), options);
    }
    for (const CatalogueEntry& link : catalogueLinks(entries, 10))
        (void)eng::UrlOpener::allowed(eng::unescapeUrl(link.value));
    return 0;
}
