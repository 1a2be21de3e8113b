// Arbitrary bytes as the game's font file: loaded at the five window sizes the
// way the game loads data/bumpitup.ttf, then measured and placed the way the
// screens measure and place their texts. A damaged font may fail to load (the
// game then runs without text) but must never crash, read out of bounds or
// exhaust memory.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "render/graphicsclass.h"
#include "render/textdraw.h"

namespace {

// The bytes as a file that needs no disk: an anonymous memory file, named
// through /proc so that the loader opens it by path as it opens the real font.
class memoryfile {
public:
    memoryfile(const std::uint8_t* data, std::size_t size) : fd_(::memfd_create("font", MFD_CLOEXEC)) {
        std::size_t written = 0;
        while (fd_ >= 0 && written < size) {
            const ssize_t n = ::write(fd_, data + written, size - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
    }
    ~memoryfile() {
        if (fd_ >= 0) ::close(fd_);
    }
    memoryfile(const memoryfile&) = delete;
    memoryfile& operator=(const memoryfile&) = delete;
    bool ok() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<graphicsclass> graphics = [] {
        auto g = std::make_unique<graphicsclass>();
        g->initLayoutMetrics(0);
        g->fontSizes = render::windowedFontSizes();
        return g;
    }();
    const memoryfile file(data, size);
    if (!file.ok()) return 0;
    render::loadFontFrom(*graphics, file.path());
    for (int font = 0; font < graphicsclass::fontCount; ++font) {
        const bool loaded = graphics->fonts[static_cast<std::size_t>(font)].isLoaded();
        for (const char* text : {"DEL  END", "ESC - STAGE SELECT", "12:34", " A\nB ", "~`|}{"}) {
            const int width = render::textWidth(*graphics, text, font);
            const int height = render::textHeight(*graphics, text, font);
            render::placeText(*graphics, 0, 0, text, true, font, font > 0);
            // A font that did not load measures every text as empty.
            if (width < 0 || height < 0 || (!loaded && (width != 0 || height != 0))) __builtin_trap();
        }
    }
    return 0;
}
