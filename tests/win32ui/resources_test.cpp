// The compiled resources of the Windows window, read back from the program's own module (the test
// program links the same resource script): the three dialog templates, string 101, icon 128,
// bitmap 129, the version record, and what the manifest does to the process.
#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "tests/win32ui/dialog_tables.h"
#include "tests/win32ui/window_session.h"

namespace tokivo::test_support {
namespace {

// The bytes of a resource of this module.
std::pair<const BYTE*, DWORD> ResourceBytes(LPCWSTR type, int id) {
  // A null name means the running program itself, so the test reads what was linked into it. The
  // handle is not counted and must not be freed.
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  // A missing resource gives a null pointer and size 0; callers test the pointer before they read.
  if (found == nullptr) return {nullptr, 0};
  // The pointer leads into the loaded module itself. It stays valid as long as the module is
  // loaded, and there is nothing to free.
  return {static_cast<const BYTE*>(LockResource(LoadResource(module, found))),
          SizeofResource(module, found)};
}

// A string or a number, as a dialog template holds a class, a text or a menu.
struct NameOrNumber {
  std::wstring name;
  // Numbers in a template are 16 bits wide, 0 to 65535, so -1 can mark "no number". An empty name
  // together with -1 means that the field is absent.
  int number = -1;
};

// A cursor over template bytes: each read moves it past what it took, so fields must be asked for
// in the order in which the template stores them. It knows no end and relies on the counts and
// closing zeros in the data.
class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* at) : at_(at) {}
  WORD Word() { return Take<WORD>(); }
  DWORD Dword() { return Take<DWORD>(); }
  short Short() { return Take<short>(); }
  BYTE Byte() { return Take<BYTE>(); }
  std::wstring String() {
    std::wstring text;
    // The closing zero is consumed too, so an empty string still takes one word and the cursor
    // stands on the next field.
    for (WORD c = Word(); c != 0; c = Word()) text.push_back(static_cast<wchar_t>(c));
    return text;
  }
  NameOrNumber NameOrOrdinal() {
    // The first word decides the form. 0 is an absent field with nothing after it; 0xFFFF says
    // that one more word holds a number, so FFFF 0081 gives number 0x81; another value is already
    // the first letter of a string.
    const WORD first = Word();
    if (first == 0) return {};
    if (first == 0xFFFF) return {L"", Word()};
    std::wstring text(1, static_cast<wchar_t>(first));
    // The first letter was consumed to tell the form, so only the rest is read here.
    text += String();
    return {text, -1};
  }
  // The distance is counted from the start of the template, not from address zero. At offset 30 it
  // skips two bytes to 32; at a multiple of four it skips none.
  void AlignToDword(const BYTE* base) {
    while ((at_ - base) % 4 != 0) ++at_;
  }
  void Skip(std::size_t bytes) { at_ += bytes; }

 private:
  template <typename T>
  T Take() {
    T value;
    // Copying the bytes works at whatever alignment the cursor has, where reading through a cast
    // pointer would depend on it.
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  const BYTE* at_;
};

struct ParsedControl {
  DWORD style, exStyle;
  short x, y, width, height;
  int id;
  NameOrNumber windowClass, text;
};

struct ParsedDialog {
  bool found = false;
  WORD version = 0, signature = 0;
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, width = 0, height = 0;
  NameOrNumber menu, windowClass;
  std::wstring caption, face;
  WORD points = 0, weight = 0;
  BYTE italic = 0, charset = 0;
  std::vector<ParsedControl> controls;
};

// An extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items).
ParsedDialog ReadDialogTemplate(int id) {
  ParsedDialog dialog;
  const auto [base, size] = ResourceBytes(RT_DIALOG, id);
  // The fixed fields up to the height take 2+2+4+4+4+2+2+2+2+2 = 26 bytes. A shorter resource
  // counts as not found.
  if (base == nullptr || size < 26) return dialog;
  dialog.found = true;
  TemplateReader read(base);
  dialog.version = read.Word();
  dialog.signature = read.Word();
  // The value is not kept, but it must be read to bring the cursor to the next field.
  read.Dword();  // help id
  // The extended template stores the extended style before the style; swapping these two reads
  // would swap the values.
  dialog.exStyle = read.Dword();
  dialog.style = read.Dword();
  const WORD count = read.Word();
  dialog.x = read.Short();
  dialog.y = read.Short();
  dialog.width = read.Short();
  dialog.height = read.Short();
  dialog.menu = read.NameOrOrdinal();
  dialog.windowClass = read.NameOrOrdinal();
  dialog.caption = read.String();
  // These fields are present only when the style asks for a font. Reading them without it would
  // take the first control's bytes as font data and shift everything after.
  if ((dialog.style & (DS_SETFONT | DS_SHELLFONT)) != 0) {
    dialog.points = read.Word();
    dialog.weight = read.Word();
    dialog.italic = read.Byte();
    dialog.charset = read.Byte();
    dialog.face = read.String();
  }
  for (WORD i = 0; i < count; ++i) {
    // Each item starts on a four-byte boundary, while the strings before it can end on a two-byte
    // one. The first item needs this as well.
    read.AlignToDword(base);
    ParsedControl control{};
    read.Dword();  // help id
    control.exStyle = read.Dword();
    control.style = read.Dword();
    control.x = read.Short();
    control.y = read.Short();
    control.width = read.Short();
    control.height = read.Short();
    // The id is 32 bits wide in an extended item, so 0xFFFFFFFF becomes -1.
    control.id = static_cast<int>(read.Dword());
    control.windowClass = read.NameOrOrdinal();
    control.text = read.NameOrOrdinal();
    // The inner read runs first and takes the byte count; the skip then passes that many bytes. A
    // count of 0 leaves the cursor right after the count.
    read.Skip(read.Word());  // creation data
    // The template's order is kept, because the test pairs controls with table rows by index.
    dialog.controls.push_back(control);
  }
  return dialog;
}

// The class of a control as a template names it: by number for the system's own classes.
std::wstring ClassName(const NameOrNumber& windowClass) {
  switch (windowClass.number) {
    case 0x80:
      return L"Button";
    case 0x81:
      return L"Edit";
    case 0x82:
      return L"Static";
    case -1:
      return windowClass.name;
    default:
      // A number without a name here stays visible in a failure message: 0x83 becomes "#131".
      return L"#" + std::to_wstring(windowClass.number);
  }
}

// The parameter is a pointer, so the rows are not copied and must outlive the test run.
class DialogTemplateTest : public ::testing::TestWithParam<const DialogRow*> {};

TEST_P(DialogTemplateTest, HoldsEveryControlWithItsIdTextPlaceSizeAndStyle) {
  const DialogRow& row = *GetParam();
  const ParsedDialog dialog = ReadDialogTemplate(row.id);
  // Stops here, because the fields of a dialog that was not found are only defaults.
  ASSERT_TRUE(dialog.found) << "no dialog template " << row.id;
  EXPECT_EQ(dialog.version, 1);
  EXPECT_EQ(dialog.signature, 0xFFFF);  // an extended template
  EXPECT_EQ(dialog.style, row.style);
  EXPECT_EQ(dialog.exStyle, row.exStyle);
  // The four numbers are compared as one value, so a failure shows the whole place and size
  // together.
  EXPECT_EQ(std::tie(dialog.x, dialog.y, dialog.width, dialog.height),
            std::make_tuple(static_cast<short>(row.x), static_cast<short>(row.y),
                            static_cast<short>(row.width), static_cast<short>(row.height)));
  EXPECT_TRUE(dialog.menu.name.empty() && dialog.menu.number == -1) << "no menu";
  EXPECT_TRUE(dialog.windowClass.name.empty() && dialog.windowClass.number == -1)
      << "no class of its own";
  EXPECT_EQ(dialog.caption, Utf16(row.caption));
  EXPECT_EQ(dialog.face, row.face);
  EXPECT_EQ(dialog.points, row.points);
  EXPECT_EQ(dialog.weight, FW_NORMAL);
  EXPECT_EQ(dialog.italic, 0);
  EXPECT_EQ(dialog.charset, DEFAULT_CHARSET);

  // The loop uses one index for both lists, so unequal lengths must end the test first.
  ASSERT_EQ(dialog.controls.size(), row.controls.size());
  for (std::size_t i = 0; i < row.controls.size(); ++i) {
    const ControlRow& expected = row.controls[i];
    const ParsedControl& control = dialog.controls[i];
    SCOPED_TRACE(expected.name);
    // The system's classes are known by any case (the resource compiler writes them in capitals).
    EXPECT_EQ(_wcsicmp(ClassName(control.windowClass).c_str(), expected.windowClass), 0)
        << ClassName(control.windowClass);
    EXPECT_EQ(control.id, expected.id);
    // A row without text is a picture: its template field holds a resource number instead of
    // words. For a text, the number must be -1, which shows that the field was stored as a string.
    if (expected.text != nullptr) {
      EXPECT_EQ(control.text.name, Utf16(expected.text));
      EXPECT_EQ(control.text.number, -1);
    } else {
      EXPECT_EQ(control.text.number, expected.picture);
    }
    EXPECT_EQ(control.x, expected.x);
    EXPECT_EQ(control.y, expected.y);
    EXPECT_EQ(control.width, expected.width);
    EXPECT_EQ(control.height, expected.height);
    EXPECT_EQ(control.style, expected.style) << std::hex << control.style;
    EXPECT_EQ(control.exStyle, expected.exStyle) << std::hex << control.exStyle;
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateTest,
                         ::testing::Values(&MainDialogRow(), &ConfirmationRow(), &AboutRow(),
                                           &OptionsRow()),
                         [](const auto& info) {
                           // Test names must be unique within the suite, so two rows with the same
                           // id would clash.
                           return "dialog_" + std::to_string(info.param->id);
                         });

TEST(ResourcesTest, String101IsTheAboutItemWithItsAccessKey) {
  const wchar_t* text = nullptr;
  const int length =
      LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUTBOX, reinterpret_cast<wchar_t*>(&text), 0);
  ASSERT_GT(length, 0);
  // The string in the resource need not end with a zero, so the returned length sets its end.
  EXPECT_EQ(std::wstring(text, static_cast<std::size_t>(length)),
            Utf16("バージョン情報 Tokivo(&A)..."));
}

TEST(ResourcesTest, Icon128HoldsThreeSizesInThreeColourDepths) {
  const auto [group, size] = ResourceBytes(RT_GROUP_ICON, IDR_MAINFRAME);
  ASSERT_NE(group, nullptr);
  // The group starts with three words, 6 bytes: a reserved one, the type and the number of images.
  ASSERT_GE(size, 6u);
  WORD header[3];
  std::memcpy(header, group, sizeof header);
  EXPECT_EQ(header[1], 1) << "an icon, not a cursor";
  const WORD count = header[2];
  // Each entry takes 14 bytes, so nine images give 6 + 126 = 132. This also keeps the loop's reads
  // inside the resource.
  ASSERT_EQ(size, 6u + 14u * count);

  std::set<std::pair<int, int>> found;  // pixels, bits a pixel
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = group + 6 + 14 * i;
    // One byte cannot hold 256, so the format writes it as 0.
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    WORD bits = 0;
    WORD imageId = 0;
    std::memcpy(&bits, entry + 6, 2);
    // The last two bytes of an entry are the id of the RT_ICON resource that holds the image.
    std::memcpy(&imageId, entry + 12, 2);
    SCOPED_TRACE(std::to_string(width) + " px, " + std::to_string(bits) + " bits");
    EXPECT_EQ(width, height);
    // The image itself says the same: a bitmap header of twice the height (colour and mask).
    const auto [image, imageSize] = ResourceBytes(RT_ICON, imageId);
    ASSERT_NE(image, nullptr);
    ASSERT_GE(imageSize, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER info;
    std::memcpy(&info, image, sizeof info);
    EXPECT_EQ(info.biWidth, width);
    EXPECT_EQ(info.biHeight, 2 * height);
    EXPECT_EQ(info.biBitCount, bits);
    found.insert({width, bits});
  }
  const std::set<std::pair<int, int>> expected{{48, 4},  {48, 8}, {48, 32}, {32, 4}, {32, 8},
                                               {32, 32}, {16, 4}, {16, 8},  {16, 32}};
  EXPECT_EQ(found, expected);
  // The set drops repeats, so a tenth image that repeats a size and depth would pass the
  // comparison above; the count catches it.
  EXPECT_EQ(count, expected.size());

  // Every size loads as the system loads it.
  for (int pixels : {16, 32, 48}) {
    const HICON icon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                      IMAGE_ICON, pixels, pixels, LR_DEFAULTCOLOR));
    EXPECT_NE(icon, nullptr) << pixels;
    // The icon was loaded without LR_SHARED, so it belongs to the test and must be destroyed.
    if (icon != nullptr) DestroyIcon(icon);
  }
}

TEST(ResourcesTest, PictureBitmapsAre200By80AndTwiceThatIn256Colours) {
  struct Row {
    int id;
    int width;
    int height;
  };
  for (const Row& row : {Row{IDB_PICTURE, 200, 80}, Row{IDB_PICTURE_2X, 400, 160}}) {
    SCOPED_TRACE(row.id);
    const auto [bytes, size] = ResourceBytes(RT_BITMAP, row.id);
    ASSERT_NE(bytes, nullptr);
    ASSERT_GE(size, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes, sizeof info);
    EXPECT_EQ(info.biWidth, row.width);
    // The sign of the height only tells the order of the rows (negative is top-down), so it is
    // left out of the comparison.
    EXPECT_EQ(std::abs(info.biHeight), row.height);
    EXPECT_EQ(info.biBitCount, 8);
    const HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(row.id), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(bitmap, nullptr);
    BITMAP loaded{};
    GetObjectW(bitmap, sizeof loaded, &loaded);
    EXPECT_EQ(loaded.bmWidth, row.width);
    EXPECT_EQ(loaded.bmHeight, row.height);
    DeleteObject(bitmap);
  }
}

TEST(ResourcesTest, VersionRecordAndAboutBoxTellTheProjectVersion) {
  const auto [bytes, size] = ResourceBytes(RT_VERSION, 1);
  ASSERT_NE(bytes, nullptr);
  // VerQueryValue reads a copy that it may write to.
  std::vector<BYTE> copy(bytes, bytes + size);
  // The added half is zeros. The queries below return pointers into this buffer, so it must not be
  // resized again after them.
  copy.resize(size * 2);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The path "\\" asks for the root block, the fixed part of the record.
  ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(fixed->dwSignature, 0xFEEF04BD);
  // Each DWORD packs two parts, the higher one first: 0x00010002 and 0x00030000 give "1.2.3". The
  // fourth part is not in the text and must be 0.
  const std::string fileVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                  std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                  std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(fileVersion, TOKIVO_VERSION);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The block's name joins the language, 0411 for Japanese, and the code page, 04B0 (1200) for
  // Unicode. A record under another pair would not be found.
  for (const wchar_t* key : {L"\\StringFileInfo\\041104B0\\FileVersion",
                             L"\\StringFileInfo\\041104B0\\ProductVersion"}) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(copy.data(), key, reinterpret_cast<void**>(&text), &length)) << key;
    EXPECT_EQ(std::wstring(text), Utf16(TOKIVO_VERSION)) << key;
  }
  const ParsedDialog about = ReadDialogTemplate(IDD_ABOUTBOX);
  // Guards the index below: the version line is the second control of the template.
  ASSERT_EQ(about.controls.size(), 3u);
  EXPECT_EQ(about.controls[1].text.name, Utf16(std::string("Tokivo Version ") + TOKIVO_VERSION));
}

// What the manifest does: version 6 of the common controls, and a process that the system does
// not scale (DPI-aware). The execution level has no effect under Wine; the manifest must ask for
// the invoker's rights.
TEST(ResourcesTest, ManifestGivesCommonControls6AndDpiAwareness) {
  // This only finds a library that is already loaded and does not load one, so null means that the
  // process runs without it.
  const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  ASSERT_NE(controls, nullptr);
  // Wine's common controls tell version 5 whichever is loaded; the one loaded is version 6 from
  // the side-by-side store, where the manifest's dependency leads.
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(controls, path, MAX_PATH);
  std::wstring loaded(path);
  // Paths differ in case from system to system, and the patterns below are in small letters.
  for (wchar_t& c : loaded) c = towlower(c);
  EXPECT_NE(loaded.find(L"\\winsxs\\"), std::wstring::npos) << loaded;
  // The pattern stops after "6.0.", so every build of that version matches.
  EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
            std::wstring::npos)
      << loaded;

  EXPECT_TRUE(IsProcessDPIAware());

  const auto [bytes, size] = ResourceBytes(RT_MANIFEST, 1);
  ASSERT_NE(bytes, nullptr);
  // The resource is plain bytes without a promised closing zero, so the size is passed. The
  // searches below compare exact text, including the quotation marks and the lack of spaces around
  // the equals sign.
  const std::string manifest(reinterpret_cast<const char*>(bytes), size);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos);
}

}  // namespace
}  // namespace tokivo::test_support
