#include "exchange/textexchange.h"

#include <gtest/gtest.h>

#include "catalogue/document.h"
#include "platform/error.h"
#include "support/catalogueflat.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;
using test::crlf;
using test::TempDir;

using test::flat;

class TextExchange : public ::testing::Test {
protected:
    void load(const Lines& lines) {
        test::writeBytes(dir / "main.tex", crlf(lines));
        doc.LoadRazdels();
    }
    TempDir dir;
    CatalogueDocument doc{dir.path()};
};

TEST_F(TextExchange, WholeExportHasTheCatalogueLayout) {
    load({"[News|news]", "a|Alpha|first", "b", "", "[Main]", "x|X", "[Empty]"});
    EXPECT_EQ(exportCatalogueLines(doc),
              (Lines{"[News|news]", "a|Alpha|first", "b", "", "[Main]", "x|X", "", "[Empty]", ""}));
}

TEST_F(TextExchange, SectionExportWritesTheStyleBarAlways) {
    load({"[News|news]", "a|Alpha|first", "[Main]", "x|X"});
    EXPECT_EQ(exportSectionLines(doc, 0), (Lines{"[News|news]", "a|Alpha|first"}));
    EXPECT_EQ(exportSectionLines(doc, 1), (Lines{"[Main|]", "x|X"}));
    for (long long bad : {-1LL, 2LL}) {
        try {
            exportSectionLines(doc, bad);
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "List index out of bounds (" + std::to_string(bad) + ")");
        }
    }
}

TEST_F(TextExchange, ImportGrammar) {
    const Lines start{"[News]", "a|A"};
    struct Case {
        const char* what;
        Lines file;
        Lines result;
    } cases[] = {
        {"lines before the first header are dropped",
         {"x|X", "[B]", "b"},
         {"[News]", "a|A", "[B]", "b"}},
        {"an empty header drops its lines",
         {"[]", "lost", "[B]", "b"},
         {"[News]", "a|A", "[B]", "b"}},
        {"doubled brackets", {"[[B]]", "b"}, {"[News]", "a|A", "[B]", "b"}},
        {"text after the bracket", {"[B] ", "b"}, {"[News]", "a|A", "[B]", "b"}},
        {"cut at the first ]", {"[a]b]", "b"}, {"[News]", "a|A", "[a]", "b"}},
        {"header after header", {"[B]", "[C]", "c"}, {"[News]", "a|A", "[B]", "[C]", "c"}},
        {"merge without case", {"[news]", "A|a", "b|B", "b|b"}, {"[News]", "a|A", "b|B"}},
        {"a repeated header",
         {"[B]", "1", "[C]", "[b]", "2", "1"},
         {"[News]", "a|A", "[B]", "1", "2", "[C]"}},
        {"blank lines are kept", {"[B]", "", "b", "  "}, {"[News]", "a|A", "[B]", "", "b", "  "}},
        {"a style bar makes another section",
         {"[News|]", "a|A"},
         {"[News]", "a|A", "[News|]", "a|A"}},
        {"no header imports nothing", {"x", "y"}, {"[News]", "a|A"}},
    };
    for (const auto& c : cases) {
        load(start);
        importExchangeLines(c.file, doc);
        EXPECT_EQ(flat(doc), c.result) << c.what;
        ASSERT_EQ(doc.sectionNames().size(), doc.sections().size()) << c.what;
        EXPECT_EQ(doc.sectionNames().back(), std::string(doc.sections().back().name())) << c.what;
    }
}

TEST_F(TextExchange, ExportThenImportChangesNothing) {
    load({"[News|news]", "a|Alpha|first", "b", "[Main]", "x|X", "[Empty]"});
    const Lines before = flat(doc);
    // As the import command does: merge, save, load again. The empty line closing each
    // section reaches the merge and is dropped by the load.
    importExchangeLines(exportCatalogueLines(doc), doc);
    doc.SaveMain();
    doc.LoadRazdels();
    EXPECT_EQ(flat(doc), before);

    // A section exported alone always carries the bar, so one without a style comes
    // back as a new section.
    for (long long i = 0; i < 3; ++i) importExchangeLines(exportSectionLines(doc, i), doc);
    doc.SaveMain();
    doc.LoadRazdels();
    EXPECT_EQ(flat(doc), (Lines{"[News|news]", "a|Alpha|first", "b", "[Main]", "x|X", "[Empty]",
                                "[Main|]", "x|X", "[Empty|]"}));
}

}  // namespace
}  // namespace mirel
