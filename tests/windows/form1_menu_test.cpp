#include <gtest/gtest.h>

#include "windows/Headless.h"

// The visible menus open the two other windows of the program modally.
TEST(Form1Menu, TableAndF1OpenTheirWindows) {
    windows::HeadlessApp app;
    app.form->show();
    app.form->showCHANGE21.click();
    app.form->F11.click();
    ASSERT_EQ(app.host.modalForms.size(), 2u);
    EXPECT_EQ(app.host.modalForms[0], app.maskTable->name);
    EXPECT_EQ(app.host.modalForms[1], app.about->name);
    EXPECT_EQ(app.maskTable->caption, "Correct- incorrect mask");
    EXPECT_EQ(app.about->caption, "About");
    // The visible menu bar: File, View > Table, Help > F1; the rest is hidden.
    for (const ui::MenuItem* item : app.form->menu) {
        const bool shown = item->caption() == "File" || item->caption() == "View" || item->caption() == "Help";
        EXPECT_EQ(item->visible(), shown) << item->caption();
    }
    for (const ui::MenuItem* item : app.form->View1.children)
        EXPECT_EQ(item->visible(), item == &app.form->showCHANGE21) << item->caption();
}
