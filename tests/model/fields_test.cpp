// The model's fields by name: every accessor reads its own field, within its bounds.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "model/Fields.h"

namespace {

// Walks the whole field table once. Each name must be new to the set, and lookup by name must
// return the very entry being visited. Reading element (i, 0) must yield text, so every field has
// a readable element at its lowest valid index.
TEST(ModelFields, NamesAreUniqueAndEveryFieldReadsAtItsFirstElement) {
    // Megabytes of tables: on the heap, as the program keeps it.
    auto owned = std::make_unique<model::Model>();
    model::Model& m = *owned;
    std::set<std::string> names;
    for (const model::Field& f : model::fields()) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_EQ(model::findField(f.name), &f);
        const int i = f.name == "testTables" ? 3 : 0;  // tables 0..2 never exist
        EXPECT_TRUE(f.read(m, i, 0).has_value()) << f.name;
    }
    EXPECT_EQ(model::findField("noSuchField"), nullptr);
}

TEST(ModelFields, ValuesAndBounds) {
    auto owned = std::make_unique<model::Model>();
    model::Model& m = *owned;
    m.ringLength = 23;
    m.primaryRow[63] = model::A;
    m.phaseMatrix[2002][5] = -7;
    m.plotScaleX = 0.1;
    m.testTables[4][1295] = 3;
    // Indices default to -1, which scalar fields such as ringLength ignore. findField returns null
    // for an unknown name, so the lambda is only used with names that exist.
    const auto read = [&](const char* name, int i = -1, int j = -1) { return model::findField(name)->read(m, i, j); };
    EXPECT_EQ(read("ringLength"), "23");
    EXPECT_EQ(read("primaryRow", 63), "2");
    EXPECT_EQ(read("primaryRow", 64), std::nullopt);
    EXPECT_EQ(read("phaseMatrix", 2002, 5), "-7");
    EXPECT_EQ(read("phaseMatrix", 2003, 5), std::nullopt);
    EXPECT_EQ(read("phaseMatrix", 5, 64), std::nullopt);
    EXPECT_EQ(read("plotScaleX"), "0.1") << "the shortest text that reads back";
    EXPECT_EQ(read("testTables", 4, 1295), "3");
    // Table 4 has 6^4 = 1296 entries, so 1295 is its last readable element and 1296 is rejected
    // when read.
    EXPECT_EQ(read("testTables", 4, 1296), std::nullopt) << "6^4 entries";
    EXPECT_EQ(read("testTables", 10, 0), std::nullopt) << "made only on demand";

    const model::Field& tables = *model::findField("testTables");
    EXPECT_EQ(tables.rank, 2);
    EXPECT_EQ(tables.cols, -1);
    // With cols at -1, indexInside checks only the first index of testTables: 11 passes and 12
    // fails. The second index, 100000, passes here and is bounded only by the table's size when
    // read.
    EXPECT_TRUE(model::indexInside(tables, 11, 100000)) << "the second index is checked when read";
    EXPECT_FALSE(model::indexInside(tables, 12, 0));
    const model::Field& row = *model::findField("cellTime");
    EXPECT_EQ(row.rank, 1);
    EXPECT_EQ(row.rows, 64);
    EXPECT_FALSE(model::indexInside(row, -1, 0));
}

}  // namespace
