// Reads a screenshot of the window after a run and checks what the user compares: the views side
// by side, the left in the window's left half and the right in its right half, with the changed
// rows marked in both at the same heights (line for line), in as many bands as expected. Prints
// the bands it found.
// Usage: norvast-layout-check WINDOW.png BANDS
#include <QColor>
#include <QImage>

#include <cstdio>
#include <vector>

namespace {

// The mark of a changed row: a fifth of the style's (blue) highlight over the views' white, so
// clearly bluer than white or grey and lighter than the captions' tint above the views.
bool isMarked(QRgb pixel) {
    const QColor colour(pixel);
    return colour.red() >= 200 && colour.green() >= 220 && colour.blue() >= 240 &&
           colour.blue() - colour.red() >= 20;
}

// The rows (y) whose pixel at x is marked.
std::vector<bool> markedRows(const QImage& image, int x) {
    std::vector<bool> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = isMarked(image.pixel(x, y));
    return rows;
}

struct Band {
    int top, bottom;  // inclusive
};

std::vector<Band> bandsOf(const std::vector<bool>& rows) {
    std::vector<Band> bands;
    for (int y = 0; y < int(rows.size()); ++y) {
        if (!rows[size_t(y)])
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1)
            bands.back().bottom = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const QImage image(QString::fromLocal8Bit(argv[1]));
    const int expectedBands = std::atoi(argv[2]);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // Three quarters into each half: past the line numbers and the text of short lines.
    const int width = image.width();
    const std::vector<Band> left = bandsOf(markedRows(image, width / 2 * 3 / 4));
    const std::vector<Band> right = bandsOf(markedRows(image, width / 2 + width / 2 * 3 / 4));
    const auto print = [](const char* side, const std::vector<Band>& bands) {
        std::printf("%s view, changed rows at y:", side);
        for (const Band& band : bands)
            std::printf(" %d-%d", band.top, band.bottom);
        std::printf("\n");
    };
    print("left", left);
    print("right", right);
    bool ok = int(left.size()) == expectedBands && int(right.size()) == expectedBands;
    for (size_t i = 0; ok && i < left.size(); ++i)
        ok = left[i].top == right[i].top && left[i].bottom == right[i].bottom;
    if (!ok)
        std::fprintf(stderr,
                     "expected %d bands of changed rows at the same heights in both views\n",
                     expectedBands);
    return ok ? 0 : 1;
}
