// Checks of a dialog on the screen, and the window tests' fixture.
#include "tests/win32ui/window_checks.h"

#include <algorithm>
#include <cstdlib>

#include "tests/win32ui/window_session.h"

namespace tokivo::test_support {

namespace {

bool IsTextStatic(DWORD style) {
  const DWORD kind = style & SS_TYPEMASK;
  return kind == SS_LEFT || kind == SS_RIGHT || kind == SS_CENTER;
}

// The height that the control's text takes when wrapped at the control's width, as it draws it.
int WrappedHeight(HWND control, int width) {
  const std::wstring text = TextOf(control);
  const HDC dc = GetDC(control);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT measure{0, 0, width, 0};
  UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
  if ((GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) != 0) flags |= DT_NOPREFIX;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, flags);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return measure.right > width ? INT32_MAX : measure.bottom;
}

}  // namespace

void ExpectControlsAsTemplate(HWND dialog, const DialogRow& row) {
  SCOPED_TRACE(row.name);
  RECT client{};
  GetClientRect(dialog, &client);
  const RECT size = DialogUnits(dialog, 0, 0, row.width, row.height);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  EXPECT_EQ(TextOf(dialog), Utf16(row.caption));
  const DWORD dialogStyle = GetWindowLongW(dialog, GWL_STYLE);
  EXPECT_EQ(dialogStyle & row.style, row.style) << std::hex << dialogStyle;
  const DWORD dialogExStyle = GetWindowLongW(dialog, GWL_EXSTYLE);
  EXPECT_EQ(dialogExStyle & row.exStyle, row.exStyle) << std::hex << dialogExStyle;

  const std::vector<HWND> children = ChildrenOf(dialog);
  ASSERT_EQ(children.size(), row.controls.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ControlRow& expected = row.controls[i];
    const HWND control = children[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), expected.windowClass), 0) << ClassOf(control);
    EXPECT_EQ(GetDlgCtrlID(control), expected.id);
    if (expected.id != kNoId) {
      EXPECT_EQ(GetDlgItem(dialog, expected.id), control);
    }

    // The style: the template's kind and its visible, group and tab-stop bits. A ticked radio
    // button is made a tab stop by the system; a border becomes a sunken edge in a dialog.
    const DWORD style = GetWindowLongW(control, GWL_STYLE);
    const DWORD exStyle = GetWindowLongW(control, GWL_EXSTYLE);
    const DWORD kindBits = 0xFFFF;
    EXPECT_EQ(style & kindBits, expected.style & kindBits) << std::hex << style;
    const DWORD windowBits = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_VSCROLL |
                             ((expected.style & kindBits) == BS_AUTORADIOBUTTON &&
                                      expected.windowClass == std::wstring(L"Button")
                                  ? 0
                                  : WS_TABSTOP);
    EXPECT_EQ(style & windowBits, expected.style & windowBits) << std::hex << style;
    if ((expected.style & WS_BORDER) != 0) {
      EXPECT_TRUE((style & WS_BORDER) != 0 || (exStyle & WS_EX_CLIENTEDGE) != 0);
    }
    EXPECT_EQ(exStyle & expected.exStyle, expected.exStyle) << std::hex << exStyle;

    const RECT place = DialogUnits(dialog, expected.x, expected.y, expected.width, expected.height);
    const RECT actual = ClientRectOf(control);
    if (expected.text == nullptr) {
      // A picture stands at the template's place; a bitmap sets the control's size.
      EXPECT_EQ(actual.left, place.left);
      EXPECT_EQ(actual.top, place.top);
      if ((expected.style & SS_TYPEMASK) == SS_BITMAP) {
        const auto bitmap =
            reinterpret_cast<HBITMAP>(SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        // 200 x 80 at 96 dots an inch, as much more as the screen has more (the dialog units grow
        // the same way): the picture fills its box.
        const HDC dc = GetDC(dialog);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(dialog, dc);
        EXPECT_EQ(info.bmWidth, MulDiv(200, dpi, 96));
        EXPECT_EQ(info.bmHeight, MulDiv(80, dpi, 96));
        EXPECT_EQ(actual.right - actual.left, info.bmWidth);
        EXPECT_EQ(actual.bottom - actual.top, info.bmHeight);
      } else {
        EXPECT_NE(SendMessageW(control, STM_GETICON, 0, 0), 0);
      }
      continue;
    }
    // An edit box holds what the program put there (the listing), not the template's text.
    if (_wcsicmp(expected.windowClass, L"Edit") != 0) {
      EXPECT_EQ(TextOf(control), Utf16(expected.text));
    }
    EXPECT_EQ(actual.top, place.top);
    EXPECT_EQ(actual.bottom, place.bottom);
    if (lstrcmpiW(expected.windowClass, L"Static") == 0 && IsTextStatic(expected.style)) {
      // Wider only where the words need it, never narrower, the aligned edge kept.
      if ((expected.style & SS_TYPEMASK) == SS_RIGHT) {
        EXPECT_EQ(actual.right, place.right);
        EXPECT_LE(actual.left, place.left);
      } else {
        EXPECT_EQ(actual.left, place.left);
        EXPECT_GE(actual.right, place.right);
      }
      EXPECT_LE(WrappedHeight(control, actual.right - actual.left), actual.bottom - actual.top)
          << "the text is cut";
    } else {
      EXPECT_EQ(actual.left, place.left);
      EXPECT_EQ(actual.right, place.right);
    }
  }
}

void ExpectJapaneseFace(HWND dialog, const DialogRow& row) {
  SCOPED_TRACE(row.name);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW asked{};
  GetObjectW(font, sizeof asked, &asked);
  EXPECT_STREQ(asked.lfFaceName, row.face);
  const HDC dc = GetDC(dialog);
  EXPECT_EQ(asked.lfHeight, -MulDiv(row.points, GetDeviceCaps(dc, LOGPIXELSY), 72));
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  std::wstring missing;
  for (HWND control : ChildrenOf(dialog)) {
    // A picture's text is the number of its resource, not words.
    const DWORD kind = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    if (_wcsicmp(ClassOf(control).c_str(), L"Static") == 0 &&
        (kind == SS_BITMAP || kind == SS_ICON)) {
      continue;
    }
    const std::wstring text = TextOf(control);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (glyphs[i] == 0xFFFF && text[i] != L'\n' && text[i] != L'\r') missing.push_back(text[i]);
    }
  }
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  // Wine reports the name that the font replacement stands in for.
  EXPECT_STREQ(face, row.face) << "the face drawn is another one";
  EXPECT_EQ(metrics.tmCharSet, SHIFTJIS_CHARSET);
  std::string codes;
  for (wchar_t c : missing) codes += " U+" + std::to_string(static_cast<unsigned>(c));
  EXPECT_TRUE(missing.empty()) << "no glyph for" << codes;
}

void ExpectCentredOn(HWND window, const RECT& around) {
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_LE(std::abs((rect.left + rect.right) - (around.left + around.right)), 2);
  EXPECT_LE(std::abs((rect.top + rect.bottom) - (around.top + around.bottom)), 2);
}

void WindowTest::SetUp() {
  char display[256] = {};
  if (GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0) {
    GTEST_SKIP() << "no X display: scripts/test-windows runs the window tests on Xvfb";
  }
  wchar_t expectedDpi[16] = {};
  if (GetEnvironmentVariableW(kExpectedDpiVariable, expectedDpi, 16) > 0) {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, _wtoi(expectedDpi)) << "the system did not take the dots per inch";
  }
  MakeFolders(temp_.Join("app"));
}

}  // namespace tokivo::test_support
