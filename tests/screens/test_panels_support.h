#pragma once
// A game object and graphics context set up as prepareGame leaves them (layout,
// menu colours, the five fonts from the game's font file, the keyboard prompt
// texts, the label texts), and read-back of the quads the panels put in the batch.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "render/fonttestsupport.h"
#include "render/labelcache.h"
#include "render/rendertestsupport.h"
#include "render/textdraw.h"
#include "screens/prompttexts.h"

// A quad as fillQuad got it: corners p1..p4 (x, y) and its colour.
struct batchquad {
    std::array<int, 8> corners{};
    rgb colour;
    bool operator==(const batchquad& other) const { return corners == other.corners && colour == other.colour; }
};

inline std::ostream& operator<<(std::ostream& out, const batchquad& q) {
    out << "[";
    for (int k = 0; k < 8; k += 2) out << "(" << q.corners[k] << ", " << q.corners[k + 1] << ")";
    return out << " " << q.colour << "]";
}

struct screenfixture : scenefixture {
    screenfixture() {
        graphics.fontSizes = render::windowedFontSizes();
        render::loadFontFrom(graphics, testFont());
        platformdata platform;
        screens::setPromptTexts(platform, 0, 0);
        game.promptTexts = platform.promptTexts;
        render::fillLabelTexts(graphics);
        // Nine distinct colours, none black, whatever the blend: colours can then
        // tell the shapes apart.
        for (colourpalette* p : {&graphics.colours.paletteA, &graphics.colours.paletteB,
                                 &graphics.colours.blendedPalette}) {
            for (std::size_t k = 0; k < 9; ++k) {
                p->red[k] = 20 + 25 * static_cast<int>(k);
                p->green[k] = 230 - 20 * static_cast<int>(k);
                p->blue[k] = 60 + 10 * static_cast<int>(k);
            }
        }
        graphics.batchRenderer.clearLayers();
    }

    int width(const std::string& text, int font = 0) const { return render::textWidthScaled(graphics, text, font); }

    // The quads in the batch, in the order they were added.
    std::vector<batchquad> quads() const {
        std::vector<batchquad> out;
        const ShapeBatchRender& batch = graphics.batchRenderer;
        const int n = batch.layerObjectCount(0);
        for (int t = 0; t + 1 < n; t += 2) {
            const auto p1 = batchVertex(batch, t, 0);
            const auto p2 = batchVertex(batch, t, 1);
            const auto p4 = batchVertex(batch, t, 2);
            const auto p3 = batchVertex(batch, t + 1, 1);
            batchquad q;
            q.corners = {static_cast<int>(p1[0]), static_cast<int>(p1[1]), static_cast<int>(p2[0]),
                         static_cast<int>(p2[1]), static_cast<int>(p3[0]), static_cast<int>(p3[1]),
                         static_cast<int>(p4[0]), static_cast<int>(p4[1])};
            q.colour = batchColour(batch, t);
            out.push_back(q);
        }
        return out;
    }

    // A quad with these corners in palette colour k (-1 black).
    batchquad quad(std::array<int, 8> corners, int colour) const {
        return batchquad{corners, colour < 0 ? rgb{0, 0, 0} : shown(colour)};
    }

    bool has(const batchquad& q) const {
        for (const batchquad& got : quads())
            if (got == q) return true;
        return false;
    }

    int countColour(int colour) const {
        const rgb want = colour < 0 ? rgb{0, 0, 0} : shown(colour);
        int n = 0;
        for (const batchquad& got : quads())
            if (got.colour == want) ++n;
        return n;
    }
};
