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

// What the layout hides is recorded apart from what a command hides later,
// and commands not built yet are known as such (a front end offers the
// hidden ones in its experiments mode).
// The check items of "View" that only carry their own mark: built, and each
// choice toggles it, from the start-up marks ("Is Stop when N(C)=0" on).
TEST(Form1Layout, ViewCheckItemsToggleTheirMark) {
    windows::HeadlessApp app;
    app.form->show();
    windows::TForm1& f = *app.form;
    for (ui::MenuItem* item : {&f.NOTSTOP1, &f.IsStopwheN1, &f.IsStop1, &f.IaStop1, &f.IsStopwheniCX1, &f.Dontshow1,
                               &f.Vnacalo1, &f.Estobr1}) {
        SCOPED_TRACE(item->name);
        EXPECT_TRUE(ui::commandBuilt(*item));
        const bool start = item == &f.IsStop1;
        EXPECT_EQ(item->checked(), start);
        item->click();
        EXPECT_EQ(item->checked(), !start);
        item->click();
        EXPECT_EQ(item->checked(), start);
    }
}

TEST(Form1Layout, RecordsWhatItHidesAndWhatIsNotBuilt) {
    windows::HeadlessApp app;
    app.form->show();
    for (const ui::Form* w : app.windows) EXPECT_TRUE(w->layoutMarked()) << w->name;
    windows::TForm1& f = *app.form;
    for (const ui::Control* c : std::initializer_list<const ui::Control*>{
             &f.GroupBoxStep, &f.Manage, &f.GroupBoxTheory, &f.GroupBox5, &f.File21, &f.Initial1, &f.NOTSTOP1,
             &f.Button3, &f.Button127, &f.CheckBox8, &f.Edit6})
        EXPECT_TRUE(c->hiddenInLayout) << c->name;
    for (const ui::Control* c : std::initializer_list<const ui::Control*>{
             &f.GroupBoxDWork, &f.Button129, &f.showCHANGE21, &f.View1, &f.RichEdit3, &f.Button1, &f.Label25})
        EXPECT_FALSE(c->hiddenInLayout) << c->name << " is shown, or stands in a hidden group";
    // "Npoint" 4 hides the fifth offset field: a command's doing, not the layout's.
    EXPECT_FALSE(f.Edit39.visible());
    EXPECT_FALSE(f.Edit39.hiddenInLayout);

    for (const ui::Control* c : std::initializer_list<const ui::Control*>{&f.Button103})
        EXPECT_FALSE(ui::commandBuilt(*c)) << c->name;
    for (const ui::Control* c : std::initializer_list<const ui::Control*>{
             &f.Button50, &f.Button5, &f.Button98, &f.Button58, &f.Button6, &f.notpaint1, &f.Timer101, &f.File21, &f.CheckBox42, &f.Label57,
             &f.WriteLOGfile1, &f.zaplambdX1, &f.Maketable1})
        EXPECT_TRUE(ui::commandBuilt(*c)) << c->name;
}
