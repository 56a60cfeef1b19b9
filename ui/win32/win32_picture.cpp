// Image decoding: the emblem from the executable's resources. At 96 dpi it is a bitmap made at
// build time from the same asset, shown as it is; at any other density the drawing at twice the
// size is decoded by the imaging component (COM is started for it then, and only then) and
// scaled to the window's pixels by a filter of our own, alike under every window system.

#include "ui/win32/win32_internal.h"
// After windows.h, which it builds on.
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace harmcalc::ui::win32 {

namespace {

// A picture as a bitmap at its own size and drawn again at twice it; from the first density
// above its own the larger drawing scaled down is sharper than the smaller one scaled up.
struct PictureResource {
    std::string_view name;
    int bitmap_id;          // a BITMAP resource, for 96 dpi
    int double_density_id;  // a JPEG in an RCDATA resource
};
constexpr PictureResource kPictures[] = {
    {"emblem.jpg", kEmblemResource, kEmblemDoubleDensityResource}};

// Rows of 24-bit BGR pixels, top-down, each padded to four bytes as a DIB's.
struct Pixels {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bytes;

    [[nodiscard]] UINT Stride() const { return (width * 3 + 3) & ~3U; }
    void Resize(UINT w, UINT h) {
        width = w;
        height = h;
        bytes.assign(static_cast<std::size_t>(Stride()) * h, 0);
    }
};

IWICImagingFactory* Imaging() {
    Toolkit& toolkit = State();
    if (!toolkit.imaging_tried) {
        toolkit.imaging_tried = true;
        CreateInstance(CLSID_WICImagingFactory, IID_PPV_ARGS(&toolkit.imaging));
    }
    return toolkit.imaging;
}

// The JPEG of an RCDATA resource, decoded.
bool DecodeJpeg(int id, Pixels& pixels) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (resource == nullptr)
        return false;
    const DWORD size = SizeofResource(module, resource);
    auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(module, resource)));
    IWICImagingFactory* imaging = Imaging();
    if (bytes == nullptr || size == 0 || imaging == nullptr)
        return false;

    bool decoded = false;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converted = nullptr;
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(imaging->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(bytes, size)) &&
        SUCCEEDED(imaging->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        // 24 bits: a 32-bit picture would be drawn by its alpha, which a JPEG does not have.
        SUCCEEDED(imaging->CreateFormatConverter(&converted)) &&
        SUCCEEDED(converted->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                        nullptr, 0.0, WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converted->GetSize(&width, &height)) && width > 0 && height > 0) {
        pixels.Resize(width, height);
        decoded = SUCCEEDED(converted->CopyPixels(
            nullptr, pixels.Stride(), static_cast<UINT>(pixels.bytes.size()), pixels.bytes.data()));
    }
    Release(converted);
    Release(frame);
    Release(decoder);
    Release(stream);
    return decoded;
}

// The source pixels and weights that make one target pixel along an axis.
struct Taps {
    std::size_t first = 0;
    std::vector<double> weights;
};

// A tent filter as wide as a target pixel covers (a plain linear interpolation when enlarging),
// so that every source pixel counts when shrinking: no pixel is skipped, nothing shimmers.
std::vector<Taps> FilterTaps(UINT source, UINT target) {
    const double scale = static_cast<double>(target) / static_cast<double>(source);
    const double support = scale < 1.0 ? 1.0 / scale : 1.0;
    std::vector<Taps> taps(target);
    for (UINT t = 0; t < target; ++t) {
        const double centre = (t + 0.5) / scale - 0.5;
        const auto low = static_cast<long>(std::max(0.0, std::floor(centre - support) + 1.0));
        const auto high = static_cast<long>(
            std::min(static_cast<double>(source) - 1.0, std::ceil(centre + support) - 1.0));
        Taps& tap = taps[t];
        tap.first = static_cast<std::size_t>(std::min(low, high));
        double total = 0.0;
        for (long s = static_cast<long>(tap.first); s <= high; ++s) {
            const double weight = std::max(0.0, 1.0 - std::abs(s - centre) / support);
            tap.weights.push_back(weight);
            total += weight;
        }
        if (total <= 0.0) {
            tap.weights.assign(1, 1.0);
            total = 1.0;
        }
        for (double& weight : tap.weights)
            weight /= total;
    }
    return taps;
}

BYTE Channel(double value) {
    return static_cast<BYTE>(std::clamp(std::lround(value), 0L, 255L));
}

// The picture at width x height: across, then down.
Pixels Resample(const Pixels& source, UINT width, UINT height) {
    const std::vector<Taps> across = FilterTaps(source.width, width);
    const std::vector<Taps> down = FilterTaps(source.height, height);
    std::vector<double> rows(static_cast<std::size_t>(width) * 3 * source.height);
    for (UINT y = 0; y < source.height; ++y) {
        const BYTE* in = source.bytes.data() + static_cast<std::size_t>(y) * source.Stride();
        double* out = rows.data() + static_cast<std::size_t>(y) * width * 3;
        for (UINT x = 0; x < width; ++x) {
            const Taps& tap = across[x];
            for (std::size_t i = 0; i < tap.weights.size(); ++i) {
                const BYTE* pixel = in + (tap.first + i) * 3;
                for (int c = 0; c < 3; ++c)
                    out[x * 3 + static_cast<UINT>(c)] += tap.weights[i] * pixel[c];
            }
        }
    }
    Pixels target;
    target.Resize(width, height);
    for (UINT y = 0; y < height; ++y) {
        const Taps& tap = down[y];
        BYTE* out = target.bytes.data() + static_cast<std::size_t>(y) * target.Stride();
        for (UINT x = 0; x < width * 3; ++x) {
            double value = 0.0;
            for (std::size_t i = 0; i < tap.weights.size(); ++i)
                value += tap.weights[i] * rows[(tap.first + i) * width * 3 + x];
            out[x] = Channel(value);
        }
    }
    return target;
}

HBITMAP ToBitmap(const Pixels& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(pixels.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(pixels.height);  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr)
        std::copy(pixels.bytes.begin(), pixels.bytes.end(), static_cast<BYTE*>(bits));
    return bitmap;
}

}  // namespace

HBITMAP LoadPicture(std::string_view name, UINT dpi, int width, int height) {
    const auto* entry = std::find_if(std::begin(kPictures), std::end(kPictures),
                                     [&](const PictureResource& p) { return p.name == name; });
    if (entry == std::end(kPictures) || width <= 0 || height <= 0)
        return nullptr;
    const auto w = static_cast<UINT>(width);
    const auto h = static_cast<UINT>(height);
    if (dpi == 96) {
        auto* bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                       MAKEINTRESOURCEW(entry->bitmap_id),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        BITMAP own{};
        if (bitmap != nullptr && GetObjectW(bitmap, sizeof own, &own) != 0 &&
            own.bmWidth == width && own.bmHeight == height) {
            return bitmap;
        }
        if (bitmap != nullptr)
            DeleteObject(bitmap);
    }
    Pixels drawn;
    if (!DecodeJpeg(entry->double_density_id, drawn))
        return nullptr;
    return ToBitmap(drawn.width == w && drawn.height == h ? drawn : Resample(drawn, w, h));
}

}  // namespace harmcalc::ui::win32
