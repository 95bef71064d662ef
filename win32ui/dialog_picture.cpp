// The main dialog's picture at the screen's dots per inch.
#include "win32ui/dialog_picture.h"

#include "res/resource.h"

namespace tokivo::win32ui {

namespace {

// Chooses, scales and installs the bitmap that suits the dialog's dots per inch. ShowPictureForDpi
// finds the picture control, takes the resolution from WindowDpi and the bitmap from
// PictureForDpi, which loads one of two resources and sends it through Scaled unless it fits as it
// is. A null bitmap from any step leaves the control's present picture in place. Whoever receives
// a bitmap from these functions has to delete it.
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 80;
constexpr int kBaseDpi = 96;

// `source` drawn at `width` x `height` in true colour, averaged (HALFTONE), not dropped pixels.
HBITMAP Scaled(HBITMAP source, int width, int height) {
  BITMAP info{};
  if (GetObjectW(source, sizeof info, &info) == 0) return nullptr;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  // A negative height makes the bitmap's rows run from the top down.
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP target = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (target != nullptr) {
    const HDC from = CreateCompatibleDC(screen);
    const HDC to = CreateCompatibleDC(screen);
    const HGDIOBJ oldFrom = SelectObject(from, source);
    const HGDIOBJ oldTo = SelectObject(to, target);
    SetStretchBltMode(to, HALFTONE);
    // Windows asks for the brush origin to be set again after HALFTONE is chosen, or the brush may
    // be misaligned.
    SetBrushOrgEx(to, 0, 0, nullptr);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // A bitmap cannot be deleted while a device context holds it, and PictureForDpi deletes
    // `source` right after this call.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
  }
  ReleaseDC(nullptr, screen);
  return target;
}

HBITMAP LoadPicture(int id) {
  return static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace

int WindowDpi(HWND window) {
  // Looked up, not imported: older systems have no GetDpiForWindow.
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  // Looked up once, on the first call, and kept; null sends every call to the device context
  // below.
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  const HDC dc = GetDC(window);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : kBaseDpi;
}

HBITMAP PictureForDpi(int dpi) {
  // Null here means that the template's own bitmap stays.
  if (dpi == kBaseDpi || dpi <= 0) return nullptr;
  const int twice = 2 * kBaseDpi;
  const HBITMAP source = LoadPicture(dpi > kBaseDpi ? IDB_PICTURE_2X : IDB_PICTURE);
  if (source == nullptr || dpi == twice) return source;
  // At 144 the double-size bitmap shrinks to 300 x 120; at 72 the single-size one shrinks to 150 x
  // 60.
  const HBITMAP scaled =
      Scaled(source, MulDiv(kPictureWidth, dpi, kBaseDpi), MulDiv(kPictureHeight, dpi, kBaseDpi));
  // Released whether or not the scaling worked; after a failure the caller gets null.
  DeleteObject(source);
  return scaled;
}

HBITMAP ShowPictureForDpi(HWND dialog) {
  HWND control = GetWindow(dialog, GW_CHILD);
  // The type bits hold one number, not separate flags, so they are masked out and compared whole.
  while (control != nullptr && (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) {
    control = GetWindow(control, GW_HWNDNEXT);
  }
  if (control == nullptr) return nullptr;
  const HBITMAP picture = PictureForDpi(WindowDpi(dialog));
  if (picture == nullptr) return nullptr;
  // The control takes the bitmap's size. The template's bitmap, which it hands back, is ours to
  // delete now.
  const auto old = reinterpret_cast<HBITMAP>(
      SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
  if (old != nullptr && old != picture) DeleteObject(old);
  return picture;
}

}  // namespace tokivo::win32ui
