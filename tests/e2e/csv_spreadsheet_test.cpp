// A CSV file the program writes opens in a spreadsheet as it is: LibreOffice reads it back with
// its headings and Chinese titles intact. LibreOffice (Debian's libreoffice-calc-nogui) is heavy,
// so the test is skipped where soffice is missing; VELMORA_WITH_SOFFICE=1 bash scripts/test.sh
// installs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "child_process.h"
#include "io/output_writer.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace {

// The program's full path in PATH, or empty.
std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

TEST(CsvSpreadsheetTest, LibreOfficeReadsANewFileWithItsChineseTexts) {
    const std::string soffice = FindInPath("soffice");
    if (soffice.empty())
        GTEST_SKIP() << "SKIPPED: soffice is not installed (Debian libreoffice-calc-nogui); "
                        "bash scripts/test.sh installs it unless VELMORA_WITH_SOFFICE=0";
    TempFolder tmp;
    OutputWriter writer;
    ASSERT_TRUE(writer.Open(Gbk(tmp.File("finds.csv")), false));
    ASSERT_TRUE(
        writer.Write(1, "info@shop.cn", Gbk("手机商城, 联系我们"), Gbk("http://shop.cn/关于")));
    // Formulas in a title whose last byte is a lone lead byte before a control character: the
    // title stays one cell of text, and nothing in it is evaluated.
    ASSERT_TRUE(writer.Write(2, "a@b.cn", "x,=1+2,=cmd|' /C calc'!A0,\x81\x01", "http://b.cn/"));
    ASSERT_TRUE(writer.Write(3, "a@b.cn", "=1+2", "http://b.cn/"));
    writer.Close();

    // A headless conversion reads the byte-order mark only when asked for the file's own
    // character set (0); the import dialog a person sees honours it by itself.
    const ChildResult run = RunChild(soffice,
                                     {"--headless", "--infilter=CSV:44,34,0", "--convert-to",
                                      "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                                      tmp.File("out"), tmp.File("finds.csv")},
                                     {{"HOME", tmp.File("home")}}, std::chrono::seconds(180));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(tmp.Read("out/finds.csv"),
              "ID,邮箱地址,页面标题,来源页面\n"
              "1,info@shop.cn,\"手机商城, 联系我们\",http://shop.cn/关于\n"
              "2,a@b.cn,\"x,=1+2,=cmd|' /C calc'!A0,?\",http://b.cn/\n"
              "3,a@b.cn,'=1+2,http://b.cn/\n");
}

}  // namespace
