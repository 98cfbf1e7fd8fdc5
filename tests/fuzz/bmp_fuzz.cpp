// Any bytes as a BMP: a picture for "Ris Load" and "Load 3 pict", a frame
// template, the film strip's header. Each reader takes what it can or refuses,
// and never touches memory outside the bytes or its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/Frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto pic = files::parseBmp(data, size)) {
        if (pic->pixels.size() != static_cast<std::size_t>(pic->width) * static_cast<std::size_t>(pic->height))
            __builtin_trap();
    }
    static std::vector<std::uint8_t> head(files::kFrameHeadBytes);
    int w = 352, h = 704;
    if (const auto info = files::parseBmpInfo(data, size)) {
        // The template's own size as the frame's, where it is a sane one.
        if (info->width > 0 && info->width <= 8448 && info->height > 0 && info->height <= 2048) {
            w = info->width;
            h = info->height;
        }
    }
    const files::TemplateUse use = files::takeTemplate(data, size, true, w, h, head);
    const auto out = files::parseBmpInfo(head.data(), head.size());
    if (!out || out->offset < 14 || out->offset > head.size()) __builtin_trap();
    if (use != files::TemplateUse::Taken && out->offset != 54) __builtin_trap();
    if (const auto strip = files::parseStrip(data, size, size)) {
        if (files::tileOffset(*strip, strip->height - 1, files::kStripTiles - 1) + files::kTileBytes > size)
            __builtin_trap();
    }
    return 0;
}
