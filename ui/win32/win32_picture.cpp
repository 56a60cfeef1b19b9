// Image decoding: the emblem from the executable's resources through the imaging component,
// scaled to the window's pixels from the drawing that suits its density.

#include "ui/win32/win32_internal.h"
// After windows.h, which it builds on.
#include <wincodec.h>

#include <algorithm>
#include <iterator>

namespace harmcalc::ui::win32 {

namespace {

// A picture at its own size and drawn again at twice it, for screens of 1.5 times the density
// and more, where an enlargement would blur.
struct PictureResource {
    std::string_view name;
    int id;
    int double_density_id;
};
constexpr PictureResource kPictures[] = {
    {"emblem.jpg", kEmblemResource, kEmblemDoubleDensityResource}};
constexpr UINT kDoubleDensityFrom = 144;

}  // namespace

HBITMAP LoadPicture(std::string_view name, UINT dpi, int width, int height) {
    const auto* entry = std::find_if(std::begin(kPictures), std::end(kPictures),
                                     [&](const PictureResource& p) { return p.name == name; });
    IWICImagingFactory* imaging = State().imaging;
    if (entry == std::end(kPictures) || imaging == nullptr || width <= 0 || height <= 0)
        return nullptr;
    const HMODULE module = GetModuleHandleW(nullptr);
    const int id = dpi >= kDoubleDensityFrom ? entry->double_density_id : entry->id;
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (resource == nullptr)
        return nullptr;
    const HGLOBAL loaded = LoadResource(module, resource);
    const DWORD size = SizeofResource(module, resource);
    auto* bytes = static_cast<BYTE*>(LockResource(loaded));
    if (bytes == nullptr || size == 0)
        return nullptr;

    HBITMAP bitmap = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    IWICBitmapScaler* scaler = nullptr;
    if (SUCCEEDED(imaging->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(bytes, size)) &&
        SUCCEEDED(imaging->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        // 24 bits: a 32-bit picture would be drawn by its alpha, which a JPEG does not have.
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame, &converted))) {
        IWICBitmapSource* source = converted;
        UINT own_width = 0;
        UINT own_height = 0;
        converted->GetSize(&own_width, &own_height);
        const auto w = static_cast<UINT>(width);
        const auto h = static_cast<UINT>(height);
        if ((own_width != w || own_height != h) &&
            SUCCEEDED(imaging->CreateBitmapScaler(&scaler)) &&
            SUCCEEDED(scaler->Initialize(converted, w, h, WICBitmapInterpolationModeFant))) {
            source = scaler;
        }
        UINT out_width = 0;
        UINT out_height = 0;
        source->GetSize(&out_width, &out_height);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = static_cast<LONG>(out_width);
        info.bmiHeader.biHeight = -static_cast<LONG>(out_height);  // top-down, as WIC gives it
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        const UINT stride = (out_width * 3 + 3) & ~3U;
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (bitmap != nullptr && FAILED(source->CopyPixels(nullptr, stride, stride * out_height,
                                                           static_cast<BYTE*>(pixels)))) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
    }
    Release(scaler);
    Release(converted);
    Release(frame);
    Release(decoder);
    Release(stream);
    return bitmap;
}

}  // namespace harmcalc::ui::win32
