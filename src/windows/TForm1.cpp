/*
 * Builds the main window's controls in place, wires their events to the form's handlers and model
 * fields, and reads the mask and view boxes back into engine and view option structs. The
 * constructor first fills the arrays that group the mask boxes and offset edits, because
 * buildLayout and bindHandlers index them. It then lays everything out before it binds any
 * handler, so text set during layout runs no handler. buildLayout places each group, hides what
 * the delivered layout leaves out, and ends by calling the section builders. bindHandlers does the
 * same for events and ends with the section binders. readMask, panelBits, showOptions and
 * recordOptions are pure readers of the current box states.
 */
#include "windows/TForm1.h"
#include "run/Sweep.h"

namespace windows {

// The order of the calls below matters. The arrays are filled first because the layout and binding
// steps dereference their entries. Layout runs before binding, so the texts set during layout
// (Edit1 "11", Edit2 "6", Edit3 "1") run no handler.
TForm1::TForm1(model::Model& model, ui::Scheduler& sched, ui::Host& h, ui::Canvas& canvas)
    : ui::Form("Form1", "Zidured oz Oduvevorevovo 2d3 (Ilustration Program)"),
      m(model), scheduler(sched), picture(&canvas) {
    host = &h;
    this->canvas = &canvas;
    width = 1000;
    height = 800;
    // Index d is the box for distance d+1 (CheckBox3 has caption "1", CheckBox13 has caption
    // "11"). readMask turns index d into bit d, so distance 1 is bit 0.
    leftRule = {&CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox8,
                &CheckBox9, &CheckBox10, &CheckBox11, &CheckBox12, &CheckBox13};
    rightRule = {&CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17, &CheckBox18, &CheckBox19,
                 &CheckBox20, &CheckBox21, &CheckBox22, &CheckBox23, &CheckBox24};
    // The first five rule boxes plus the uncaptioned centre box (CheckBox39, index 5). The centre
    // box is not in leftRule, so readMask never reads it; only panelBits does.
    leftPanel = {&CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox39};
    rightPanel = {&CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17, &CheckBox18, &CheckBox40};
    // Ten edits with Edit36 skipped. Slot k is written to m.testOffsets[k] by bindHandlers and is
    // placed at x = 60 + 24k in the D Work panel.
    offsetEdits = {&Edit34, &Edit35, &Edit37, &Edit38, &Edit39, &Edit40, &Edit41, &Edit42, &Edit43, &Edit44};
    buildLayout();
    bindHandlers();
    bindUserSide();
    bindExact();
    markLayout();
}

namespace {
// Only geometry and parent are set; visibility is left as it was. A control hidden earlier
// therefore stays hidden when placed again. A nullptr parent puts the control directly on the
// form.
void place(ui::Control& c, ui::Control* parent, int l, int t, int w, int h) {
    c.at(l, t, w, h);
    c.parent = parent;
}
void hide(std::initializer_list<ui::Control*> cs) {
    for (auto* c : cs) c->setVisible(false);
}
}  // namespace

void TForm1::buildLayout() {
    // "Mask": the upper row holds the left side, distance 1 next to the centre.
    place(GroupBoxMask, nullptr, 704, 0, 217, 97);
    GroupBoxMask.fontPixels = 13;
    GroupBoxMask.fontBold = true;
    place(LabelLeft, &GroupBoxMask, 24, 16, 40, 16);
    place(CheckBox39, &GroupBoxMask, 8, 32, 20, 17);
    // The left row runs outward to the left from the centre label at x 188: distance 1 (d=0) is at
    // 160 and distance 5 is at 32. The right row runs outward to the right from the centre label
    // at x 12: d=0 is at 32 and d=4 is at 32 + 32*4 = 160. Both rows use 30-pixel boxes on a
    // 32-pixel pitch.
    const int xs[5] = {160, 128, 96, 64, 32};
    for (int d = 0; d < 5; ++d) {
        place(*leftRule[d], &GroupBoxMask, xs[d], 32, 30, 17);
        place(*rightRule[d], &GroupBoxMask, 32 + 32 * d, 56, 30, 17);
    }
    place(LabelCentreL, &GroupBoxMask, 188, 40, 8, 16);
    place(LabelEqL, &GroupBoxMask, 160, 8, 12, 18);
    place(Label107, &GroupBoxMask, 176, 8, 30, 18);
    place(LabelCentreR, &GroupBoxMask, 12, 56, 8, 16);
    place(CheckBox40, &GroupBoxMask, 192, 56, 20, 17);
    place(LabelEqR, &GroupBoxMask, 8, 72, 12, 18);
    place(Label108, &GroupBoxMask, 24, 72, 30, 18);
    place(LabelRight, &GroupBoxMask, 160, 72, 50, 16);
    for (ui::Label* l : {&Label107, &Label108}) {
        l->fontPixels = 16;
        l->fontBold = true;
    }
    // Distances 6..11 get no position and are hidden. They stay in leftRule and rightRule, so a
    // check on any of them still sets bits 5..10 in readMask.
    for (int d = 5; d < 11; ++d) {
        place(*leftRule[d], &GroupBoxMask, 0, 0, 30, 17);
        place(*rightRule[d], &GroupBoxMask, 0, 0, 30, 17);
        leftRule[d]->setVisible(false);
        rightRule[d]->setVisible(false);
    }
    place(Button122, &GroupBoxMask, 0, 0, 60, 25);
    Button122.setVisible(false);

    // "Length =" and "Initial".
    place(GroupBoxLength, nullptr, 704, 100, 217, 48);
    place(Edit1, &GroupBoxLength, 8, 18, 50, 21);
    place(UpDown2, &GroupBoxLength, 58, 18, 17, 21);
    // The spinner's range for the length field is 0..131. The field's starting text "11" lies
    // inside it.
    UpDown2.min = 0;
    UpDown2.max = 131;
    Edit1.setText("11");  // the field's text as laid out (no handler is bound yet)
    place(GroupBoxInitial, nullptr, 704, 150, 217, 50);
    place(Button58, &GroupBoxInitial, 8, 18, 75, 25);
    place(LabelNB, &GroupBoxInitial, 96, 22, 28, 16);
    place(Edit7, &GroupBoxInitial, 126, 20, 40, 21);
    place(Edit6, &GroupBoxInitial, 170, 20, 40, 21);
    place(Button8, &GroupBoxInitial, 0, 0, 60, 25);
    place(Edit5, &GroupBoxInitial, 0, 0, 40, 21);
    hide({&Edit6, &Button8, &Edit5});

    // "Step work" and "Manage" are not part of the delivered layout.
    place(GroupBoxStep, nullptr, 944, 0, 185, 80);
    place(Edit2, &GroupBoxStep, 8, 18, 40, 21);
    place(UpDown1, &GroupBoxStep, 48, 18, 17, 21);
    UpDown1.min = 1;
    UpDown1.max = 100;
    Edit2.setText("6");
    place(LabelSteps, &GroupBoxStep, 70, 22, 40, 16);
    place(Button1, &GroupBoxStep, 8, 44, 60, 25);
    place(Button2, &GroupBoxStep, 72, 44, 60, 25);
    place(Manage, nullptr, 944, 90, 185, 60);
    place(Button6, &Manage, 8, 20, 60, 25);
    place(Button7, &Manage, 72, 20, 60, 25);
    // The step and manage groups are hidden right after being placed, together with the controls
    // inside them. Edit26 and Edit27 are placed again in buildBatchLayout, and since place keeps
    // visibility they stay hidden there too.
    hide({&GroupBoxStep, &Manage, &Edit26, &Edit27, &CheckBox42, &RadioGroup7});
    Edit26.setText("20");
    Edit27.setText("40");
    RadioGroup7.items = {"3 x", "1 x"};

    // "VIEW".
    place(GroupBoxView, nullptr, 704, 432, 217, 89);
    place(CheckBox1, &GroupBoxView, 8, 16, 50, 17);
    place(CheckBox2, &GroupBoxView, 64, 16, 45, 17);
    place(CheckBox29, &GroupBoxView, 112, 16, 45, 17);
    place(CheckBox30, &GroupBoxView, 8, 40, 50, 17);
    place(CheckBox31, &GroupBoxView, 64, 40, 45, 17);
    place(CheckBox32, &GroupBoxView, 112, 40, 45, 17);
    place(CheckBox34, &GroupBoxView, 192, 16, 17, 17);
    place(CheckBox35, &GroupBoxView, 192, 40, 17, 17);
    place(CheckBox33, &GroupBoxView, 128, 64, 80, 17);
    place(Button116, &GroupBoxView, 32, 64, 60, 20);
    place(LabelG, &GroupBoxView, 160, 13, 12, 16);
    place(ImageView, &GroupBoxView, 160, 32, 28, 28);
    // The small view image is pointed at the same canvas the form draws on, so it shows a
    // stretched copy of that picture.
    ImageView.copyOf = picture;
    place(Button16, &GroupBoxView, 0, 0, 60, 25);
    Button16.setVisible(false);
    RadioGroup9.items = {"0", "1"};
    RadioGroup11.items = {"vniz", "verh"};
    RadioGroup2.items = {"Frozen A", "Circle"};
    // These three groups are hidden but are still read. showOptions reads RadioGroup9 and
    // RadioGroup11, and readMask reads RadioGroup2. Their selected item therefore still shapes the
    // mask and the view; for RadioGroup2 any index other than 0, a negative one included, counts
    // as "Circle".
    hide({&RadioGroup9, &RadioGroup11, &RadioGroup2});

    // "Theory" (hidden) and the instruction memo.
    place(GroupBoxTheory, nullptr, 944, 184, 185, 225);
    RadioGroup12.items = {"NOT", "Marker Work", "Direct Work 3"};
    // These controls are only reparented into the hidden Theory group; they are not given a
    // position. The whole group is hidden just below.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&RadioGroup12, &CheckBox36, &CheckBox37,
                                                              &CheckBox44, &LabelCheck, &Label57})
        c->parent = &GroupBoxTheory;
    GroupBoxTheory.setVisible(false);
    // Button5, Button98 and Button50 are shown again in buildRingLayout. Their groups there are
    // hidden, so they stay out of sight.
    hide({&Button3, &Button33, &Button46, &Button50, &Button5, &Button98, &Button119, &Button101, &Button93,
          &Button103});
    place(RichEdit3, nullptr, 56, 16, 313, 513);
    RichEdit3.fontPixels = 13;
    RichEdit3.fontBold = true;
    RichEdit3.setLines(instructionLines());

    // "D Work".
    place(GroupBoxDWork, nullptr, 384, 0, 313, 420);
    // Shorthand that places a control inside the D Work group, so the coordinates below are
    // relative to that group.
    auto at = [this](ui::Control& c, int l, int t, int w, int h) { place(c, &GroupBoxDWork, l, t, w, h); };
    at(LabelN0, 8, 20, 22, 16);
    at(Edit45, 32, 16, 40, 21);
    at(LabeldN0, 78, 20, 28, 16);
    at(Edit46, 106, 16, 40, 21);
    at(LabelTB, 154, 20, 22, 16);
    at(Edit47, 176, 16, 40, 21);
    at(LabelCeq, 224, 20, 22, 16);
    at(Edit48, 246, 16, 56, 21);
    at(RadioGroup15, 8, 42, 297, 40);
    RadioGroup15.items = {"3", "4", "5", "6", "7", "8", "9"};
    RadioGroup15.columns = 7;
    at(LabelNp, 8, 92, 26, 16);
    at(Label143, 36, 92, 20, 16);
    at(Edit33, 0, 0, 30, 21);
    Edit33.setVisible(false);
    // For k = 9 the edit sits at x = 60 + 216 = 276 and ends at 299, inside the group's width of
    // 313.
    for (int k = 0; k < 10; ++k) at(*offsetEdits[k], 60 + 24 * k, 88, 23, 21);
    at(Button125, 8, 118, 90, 25);
    at(Button126, 104, 118, 60, 25);
    at(Button124, 170, 118, 60, 25);
    at(Button129, 8, 148, 110, 25);
    // Both "Do from mask" buttons share one rectangle. Only Button129 is visible, and each button
    // is bound to its own handler.
    at(Button127, 8, 148, 110, 25);
    Button127.setVisible(false);  // lies under Button129
    at(CheckBox43, 130, 152, 90, 17);
    at(LabelNtot, 8, 182, 40, 16);
    at(Label138, 50, 182, 70, 16);
    at(LabelNX, 130, 182, 30, 16);
    at(Label139, 162, 182, 70, 16);
    at(LabelTotal, 8, 206, 40, 16);
    at(Label156, 50, 206, 70, 16);
    at(LabelDelta, 130, 206, 36, 16);
    at(Label58, 170, 206, 70, 16);
    ui::Label* eqs[6] = {&LabelEq0, &LabelEq1, &LabelEq2, &LabelEqM0, &LabelEqM1, &LabelEqM2};
    ui::Label* vals[6] = {&Label169, &Label170, &Label171, &Label173, &Label174, &Label175};
    for (int k = 0; k < 6; ++k) {
        // The first three pairs go in the left column (x 8) and the "-" pairs in the right column
        // (x 130), with rows 20 pixels apart. For example, k = 4 (LabelEqM1) gets x 130, y 230 +
        // 20 = 250, and its value label sits at x 172.
        const int x = k < 3 ? 8 : 130, y = 230 + 20 * (k % 3);
        at(*eqs[k], x, y, 36, 16);
        at(*vals[k], x + 42, y, 70, 16);
    }
    ui::Label* us[3] = {&LabelU0, &LabelU1, &LabelU2};
    ui::Label* uv[3] = {&Label140, &Label157, &Label158};
    ui::Label* ds[3] = {&LabelD0, &LabelD1, &LabelD2};
    ui::Label* dv[3] = {&Label165, &Label166, &Label167};
    for (int k = 0; k < 3; ++k) {
        // The rows fall at y 296, 316 and 336, just below the last equation row at 270.
        const int y = 296 + 20 * k;
        at(*us[k], 8, y, 36, 16);
        at(*uv[k], 50, y, 70, 16);
        at(*ds[k], 130, y, 12, 16);
        at(*dv[k], 150, y, 70, 16);
    }
    at(LabelK1, 8, 362, 28, 16);
    at(Label159, 40, 362, 60, 16);
    at(LabelK2, 130, 362, 28, 16);
    at(Label160, 162, 362, 60, 16);

    // The three "resolution" memos below the panel.
    ui::Label* caps[3] = {&LabelRes0, &LabelRes1, &LabelRes2};
    ui::Memo* memos[3] = {&RichEdit4, &RichEdit5, &RichEdit6};
    for (int k = 0; k < 3; ++k) {
        // The three captions and memos step 106 pixels across from x 384, the D Work group's left
        // edge, so they end at 384 + 212 + 104 = 700.
        place(*caps[k], nullptr, 384 + 106 * k, 424, 104, 30);
        caps[k]->fontPixels = 10;
        place(*memos[k], nullptr, 384 + 106 * k, 456, 104, 300);
    }
    // Their text as laid out; the first "Clear" empties them.
    RichEdit4.setLines({"\"resolution\" table", "for 0 (-0)"});
    RichEdit5.setLines({"\"resolution\" table", "for 1 (-1)"});
    RichEdit6.setLines({"\"resolution\" table", "for 2 (-2)"});

    // The summary, statistics and debug labels are not part of the delivered layout.
    place(GroupBox5, nullptr, 944, 420, 185, 300);
    GroupBox5.setVisible(false);
    // rfind with position 0 is a prefix test on the name. Every label still without a parent or a
    // width at this point is gathered into the hidden Results group. Labels that the section
    // builders called below place afterwards get their real parent there, since place overwrites
    // it; Label21 in buildRingLayout is one example.
    for (ui::Control* c : controls) {
        if (c->name.rfind("Label", 0) == 0 && c->parent == nullptr && c->width == 0) {
            c->parent = &GroupBox5;
        }
    }

    place(StatusBar1, nullptr, 0, 800, 1000, 20);
    // RunState lies over the right 360 pixels of StatusBar1, at the same height.
    place(RunState, nullptr, 640, 800, 360, 20);
    RunState.permanent = true;

    // Menus: only "File", "View" > "Table" and "Help" are part of the layout.
    hide({&File21, &Initial1});
    // Only "Table" stays visible under View. The other items still exist and keep their handlers.
    for (ui::MenuItem* mi : View1.children)
        if (mi != &showCHANGE21) mi->setVisible(false);
    // These items toggle their own check mark when chosen. notpaint1 is read by recordOptions, so
    // toggling it changes what a run records.
    for (ui::MenuItem* mi : {&NOTSTOP1, &IsStopwheN1, &IsStop1, &IaStop1, &IsStopwheniCX1, &Dontshow1, &notpaint1,
                             &randomize2, &Timer101, &Vnacalo1, &Estobr1, &WriteLOGfile1, &zaplambdX1})
        mi->autoCheck = true;

    // The section builders run last so they can change what was set above. For example,
    // buildRingLayout enlarges Manage to 84 pixels high and sets three hidden buttons visible
    // again.
    buildRingLayout();
    buildRulesLayout();
    buildSquareLayout();
    buildBatchLayout();
    buildVideoLayout();
}

void TForm1::bindHandlers() {
    onShow = [this] { FormShow(); };
    onMouseDown = [this](int b, int x, int y) { FormMouseDown(b, x, y); };
    onMouseMove = [this](int x, int y) { FormMouseMove(x, y); };

    Edit1.onChange = [this] { Edit1Change(); };
    UpDown2.onClick = [this] { UpDown2Click(); };
    Edit2.onChange = [this] { Edit2Change(); };
    UpDown1.onClick = [this] { UpDown1Click(); };
    Edit6.onChange = [this] { Edit6Change(); };
    Edit7.onChange = [this] { Edit7Change(); };
    Edit5.onChange = [this] { Edit5Change(); };

    Button1.onClick = [this] { Button1Click(); };
    Button2.onClick = [this] { Button2Click(); };
    Button3.onClick = [this] { Button3Click(); };
    Button46.onClick = [this] { Button46Click(); };
    Button8.onClick = [this] { Button8Click(); };
    Button33.onClick = [this] { Button33Click(); };
    Button50.onClick = [this] { Button50Click(); };
    Button58.onClick = [this] { Button58Click(); };
    Button5.onClick = [this] { Button5Click(); };
    Button98.onClick = [this] { Button98Click(); };
    Button122.onClick = [this] { Button122Click(); };
    Clear1.onClick = [this] { Clear1Click(); };
    Center1.onClick = [this] { Center1Click(); };
    LineCenter1.onClick = [this] { LineCenter1Click(); };
    Line1.onClick = [this] { Line1Click(); };
    // All twelve panel boxes share one handler. The boxes for distances 6..11 are bound to none.
    for (auto* b : leftPanel) b->onClick = [this] { MaskBoxClick(); };
    for (auto* b : rightPanel) b->onClick = [this] { MaskBoxClick(); };

    Button6.onClick = [this] { Button6Click(); };
    Button7.onClick = [this] { Button7Click(); };
    Timer1.onTimer = [this] { Timer1Timer(); };
    Time21.onClick = [this] { Time21Click(); };
    N210.onClick = [this] { N210Click(); };
    Timer101.onClick = [this] { Timer101Click(); };

    Button119.onClick = [this] { Button119Click(); };
    Button101.onClick = [this] { Button101Click(); };
    Button125.onClick = [this] { Button125Click(); };
    // Menu items and buttons share handlers in pairs: Start test, Stop and Clear each run the same
    // code from the File menu as from the D Work buttons.
    Starttest1.onClick = [this] { Button125Click(); };
    Button126.onClick = [this] { Button126Click(); };
    Stoptest1.onClick = [this] { Button126Click(); };
    Button124.onClick = [this] { Button124Click(); };
    Clearresults1.onClick = [this] { Button124Click(); };
    Button93.onClick = [this] { Button93Click(); };
    Button127.onClick = [this] { Button127Click(); };
    Button129.onClick = [this] { Button129Click(); };
    Timer11.onTimer = [this] { Timer11Timer(); };
    RadioGroup15.onClick = [this] { RadioGroup15Click(); };
    // These four edits are handed to ui::storeValue together with model fields instead of getting
    // an onChange lambda of their own.
    ui::storeValue(Edit45, m.testLengthBase);
    ui::storeValue(Edit46, m.testLengthSpan);
    ui::storeValue(Edit47, m.testBSpan);
    ui::storeValue(Edit48, m.historyLimit);
    // The hidden point-count edit still writes the model whenever it changes, truncating its value
    // to 32 bits, and then redraws the offset display.
    Edit33.onChange = [this] {
        m.testPointCount = static_cast<std::int32_t>(Edit33.value());
        refreshOffsetDisplay();
    };
    // k is captured by value, so each edit writes its own slot. A reference to the loop variable
    // would not outlive the loop.
    for (int k = 0; k < 10; ++k)
        offsetEdits[k]->onChange = [this, k] { m.testOffsets[k] = static_cast<std::int32_t>(offsetEdits[k]->value()); };

    // The eight mA..mdC and side boxes share ViewBoxClick. "Ordinary" (CheckBox33) has its own
    // handler.
    for (auto* b : {&CheckBox1, &CheckBox2, &CheckBox29, &CheckBox30, &CheckBox31, &CheckBox32, &CheckBox34,
                    &CheckBox35})
        b->onClick = [this] { ViewBoxClick(); };
    CheckBox33.onClick = [this] { CheckBox33Click(); };
    Button116.onClick = [this] { Button116Click(); };
    RadioGroup12.onClick = [this] { RadioGroup12Click(); };
    CheckBox44.onClick = [this] { CheckBox44Click(); };

    ReadCA1.onClick = [this] { ReadCA1Click(); };
    // Each writer passes its file number 1..5. The readers differ: number 2 and number 5 have
    // their own handlers, Button16 reuses the number-5 reader, and 3 and 4 share readSquare3.
    WriteCA1.onClick = [this] { WriteSquare(1); };
    Wsq21.onClick = [this] { WriteSquare(2); };
    Wsq31.onClick = [this] { WriteSquare(3); };
    Wsq41.onClick = [this] { WriteSquare(4); };
    Wsq51.onClick = [this] { WriteSquare(5); };
    sq21.onClick = [this] { sq21Click(); };
    Rsq31.onClick = [this] { readSquare3(3); };
    sq41.onClick = [this] { readSquare3(4); };
    Rsq51.onClick = [this] { Rsq51Click(); };
    Button16.onClick = [this] { Rsq51Click(); };
    Button22.onClick = [this] { Button22Click(); };
    Button25.onClick = [this] { Button25Click(); };
    Button28.onClick = [this] { Button28Click(); };
    Button106.onClick = [this] { Button106Click(); };
    showCHANGE21.onClick = [this] { showCHANGE21Click(); };
    Savetest1.onClick = [this] { Savetest1Click(); };
    Loadtest1.onClick = [this] { Loadtest1Click(); };
    F11.onClick = [this] { F11Click(); };

    bindRingHandlers();
    bindRulesHandlers();
    bindSquareHandlers();
    bindBatchHandlers();
    bindVideoHandlers();
}

// ---- ring experiments: layout and binding ---------------------------------------
// Everything here is hidden in the delivered layout.

void TForm1::buildRingLayout() {
    // "Manage" also holds "Reverse", the backward step and the direction sign.
    Manage.at(944, 90, 185, 84);
    // Manage was made 84 pixels high above so that this second row, at y 50, fits below GO and
    // Stop.
    place(Button10, &Manage, 8, 50, 60, 25);
    place(Button50, &Manage, 72, 50, 40, 25);
    place(Label21, &Manage, 120, 54, 20, 16);

    // "Mar Work15": the marker theory, its six steps and its drawings.
    place(GroupBoxMarWork, nullptr, 1136, 0, 217, 172);
    ui::Button* marker[10] = {&Button5,  &Button98, &Button96, &Button97,  &Button99,
                              &Button95, &Button94, &Button100, &Button92, &Button104};
    // The buttons form two columns: x is 8 or 112 by k % 2, and y = 18 + 30 * (k / 2). The last
    // button (k = 9) lands at x 112, y 138 and ends at 163, inside the box's height of 172.
    for (int k = 0; k < 10; ++k) place(*marker[k], &GroupBoxMarWork, 8 + 104 * (k % 2), 18 + 30 * (k / 2), 100, 25);
    place(GroupBoxDirWork, nullptr, 1136, 176, 217, 50);
    place(Button110, &GroupBoxDirWork, 8, 18, 100, 25);

    place(RadioGroup8, nullptr, 1136, 230, 217, 40);
    RadioGroup8.items = {"1 dim.", "2 dim."};
    RadioGroup8.columns = 2;

    // The freeze pass and grey map buttons; the menu "FREEZE".
    place(Button40, nullptr, 1136, 274, 100, 25);
    place(Button41, nullptr, 1240, 274, 100, 25);

    // The pens of the feeding view.
    place(GroupBox3, nullptr, 1136, 304, 100, 48);
    place(Edit3, &GroupBox3, 8, 18, 40, 21);
    place(UpDown3, &GroupBox3, 48, 18, 17, 21);
    // Only a lower bound is set for both pen spinners. The text and the position are set together
    // so that the edit and the spinner agree before bindRingHandlers attaches their handlers.
    UpDown3.min = 1;
    Edit3.setText("1");
    UpDown3.setPosition(1);
    place(GroupBox7, nullptr, 1240, 304, 100, 48);
    place(Edit4, &GroupBox7, 8, 18, 40, 21);
    place(UpDown4, &GroupBox7, 48, 18, 17, 21);
    UpDown4.min = 0;
    Edit4.setText("5");
    UpDown4.setPosition(5);

    // The hidden groups hide their buttons, like "Manage" its "GO".
    for (ui::Button* b : {&Button5, &Button98, &Button50}) b->setVisible(true);
    hide({&GroupBoxMarWork, &GroupBoxDirWork, &RadioGroup8, &Button40, &Button41, &GroupBox3, &GroupBox7, &FREEZE1});
}

void TForm1::bindRingHandlers() {
    Button96.onClick = [this] { Button96Click(); };
    Button97.onClick = [this] { Button97Click(); };
    Button99.onClick = [this] { Button99Click(); };
    Button95.onClick = [this] { Button95Click(); };
    Button94.onClick = [this] { Button94Click(); };
    Button100.onClick = [this] { Button100Click(); };
    Button92.onClick = [this] { Button92Click(); };
    Button104.onClick = [this] { Button104Click(); };
    Button110.onClick = [this] { Button110Click(); };
    Button10.onClick = [this] { Button10Click(); };
    RadioGroup8.onClick = [this] { RadioGroup8Click(); };
    Edit3.onChange = [this] { Edit3Change(); };
    UpDown3.onClick = [this] { UpDown3Click(); };
    Edit4.onChange = [this] { Edit4Change(); };
    UpDown4.onClick = [this] { UpDown4Click(); };
    Nofreeze1.onClick = [this] { Nofreeze1Click(); };
    BEGIN1.onClick = [this] { BEGIN1Click(); };
    Go1.onClick = [this] { Go1Click(); };
    do1syep1.onClick = [this] { do1syep1Click(); };
    Finish1.onClick = [this] { Finish1Click(); };
    Drawfrozen1.onClick = [this] { Drawfrozen1Click(); };
    Button40.onClick = [this] { Button40Click(); };
    Button41.onClick = [this] { Button41Click(); };
    Timer4.onTimer = [this] { Timer4Timer(); };
}

// ---- result files and batches: layout and binding ----------------------------------
// Everything here is hidden in the delivered layout.

void TForm1::buildBatchLayout() {
    // The sweep's settings and the series name, beside the lambda batch's lengths.
    struct Field {
        // A reference to the form's edit member, so the loop sets up the real control rather than
        // a copy.
        ui::Edit& edit;
        const char* text;
    };
    // The six edits line up at x = 1136 + 56k, which puts Edit17 (k = 5) at 1416. Their texts are
    // the sweep's starting Lmin, Lmax, NBmin, NBmax, trials and series name.
    const Field fields[6] = {{Edit13, "50"}, {Edit14, "150"}, {Edit11, "3"}, {Edit12, "11"}, {Edit16, "10"}, {Edit17, "e0"}};
    for (int k = 0; k < 6; ++k) {
        place(fields[k].edit, nullptr, 1136 + 56 * k, 360, 50, 21);
        fields[k].edit.setText(fields[k].text);
        fields[k].edit.setVisible(false);
    }
    // Edit26 and Edit27 were hidden in buildLayout. Placing them here keeps them hidden.
    place(Edit26, nullptr, 1136, 386, 50, 21);
    place(Edit27, nullptr, 1192, 386, 50, 21);
    // The buttons of the count tables and river planes ("NEW" repeats them).
    ui::Button* buttons[4] = {&Button78, &Button79, &Button77, &Button75};
    // The same two-column grid as the marker buttons: x 1136 or 1240, and y 412 or 442.
    for (int k = 0; k < 4; ++k) place(*buttons[k], nullptr, 1136 + 104 * (k % 2), 412 + 30 * (k / 2), 100, 25);
    zapaRIVE1.autoCheck = true;
    zapaRIVE1.setChecked(true);  // checked as laid out; the start-up unchecks it
    hide({&N1DIM1, &KiyFile1, &NEW1, &Button78, &Button79, &Button77, &Button75});
}

void TForm1::bindBatchHandlers() {
    zaplambdX1.onClick = [this] { zaplambdX1Click(); };
    Timer10.onTimer = [this] { Timer10Timer(); };
    Maketable1.onClick = [this] { Maketable1Click(); };
    Timer9.onTimer = [this] { Timer9Timer(); };
    PConec1.onClick = [this] { PConec1Click(); };
    Conec1.onClick = [this] { Conec1Click(); };
    WriteQhistanyn1.onClick = [this] { WriteQhistanyn1Click(); };
    WriteQhist1.onClick = [this] { WriteQhist1Click(); };
    Timer7.onTimer = [this] { Timer7Timer(); };
    CTEUU1.onClick = [this] { CTEUU1Click(); };
    zapOBR2.onClick = [this] { zapOBR2Click(); };
    CTEObrUU1.onClick = [this] { CTEObrUU1Click(); };
    zaplambdKdatO1.onClick = [this] { zaplambdKdatO1Click(); };
    Risminit1.onClick = [this] { Risminit1Click(); };
    N1b1.onClick = [this] { N1b1Click(); };
    N2b1.onClick = [this] { N2b1Click(); };
    Button78.onClick = [this] { Button78Click(); };
    ReNAK1.onClick = [this] { Button78Click(); };
    Button79.onClick = [this] { Button79Click(); };
    WrNAK1.onClick = [this] { Button79Click(); };
    Button77.onClick = [this] { Button77Click(); };
    ReadaREVE1.onClick = [this] { Button77Click(); };
    Button75.onClick = [this] { Button75Click(); };
    WriteaRIVE1.onClick = [this] { Button75Click(); };
    zapaRIVE1.onClick = [this] { zapaRIVE1Click(); };
    READFROMFILE1.onClick = [this] { READFROMFILE1Click(); };
    READFROMFILER1.onClick = [this] { READFROMFILER1Click(); };
    // The captured references name the form's edit member and the model's field, not copies, so
    // each handler stays valid after this helper returns. Every change is passed through
    // run::heldSweepSetting before it is stored.
    const auto setting = [](ui::Edit& e, std::int32_t& v) { e.onChange = [&e, &v] { v = run::heldSweepSetting(e.value()); }; };
    setting(Edit13, m.sweepLmin);
    setting(Edit14, m.sweepLmax);
    setting(Edit11, m.sweepNBmin);
    setting(Edit12, m.sweepNBmax);
    setting(Edit16, m.sweepTrials);
    // The series name is copied as typed, with no conversion or range check.
    Edit17.onChange = [this] { m.seriesName = Edit17.text(); };
}

// Collects both sides into bit sets, with the box for distance d+1 becoming bit d; hidden boxes
// count as well. Example: with CheckBox3 (distance 1) and CheckBox5 (distance 3) checked on the
// left, mask.left is 1 + 4 = 5. Eleven bits fit in the 16-bit fields.
engine::Mask TForm1::readMask() const {
    engine::Mask mask;
    for (int d = 0; d < 11; ++d) {
        if (leftRule[d]->checked()) mask.left |= static_cast<std::uint16_t>(1u << d);
        if (rightRule[d]->checked()) mask.right |= static_cast<std::uint16_t>(1u << d);
    }
    mask.circle = RadioGroup2.itemIndex() != 0;
    return mask;
}

// Indexes 0..4 are the distance 1..5 boxes of the chosen side, and index 5 is its uncaptioned
// centre box, which readMask does not see.
std::array<bool, 6> TForm1::panelBits(bool left) const {
    std::array<bool, 6> bits{};
    const auto& boxes = left ? leftPanel : rightPanel;
    for (int d = 0; d < 6; ++d) bits[d] = boxes[d]->checked();
    return bits;
}

view::ShowOptions TForm1::showOptions() const {
    view::ShowOptions o;
    o.ordinary = CheckBox33.checked();
    o.ordinaryPrimary = CheckBox34.checked();
    o.ordinaryDual = CheckBox35.checked();
    o.mA = CheckBox1.checked();
    o.mB = CheckBox2.checked();
    o.mC = CheckBox29.checked();
    o.mdA = CheckBox30.checked();
    o.mdB = CheckBox31.checked();
    o.mdC = CheckBox32.checked();
    o.notDraw = CheckBox43.checked();
    o.grey = CheckBox37.checked();
    // A negative index, which this code guards against, is treated as item 0.
    o.panel = RadioGroup9.itemIndex() < 0 ? 0 : RadioGroup9.itemIndex();
    // Any index other than 0 selects "verh", so a negative index also sets shiftDown.
    o.shiftDown = RadioGroup11.itemIndex() != 0;
    return o;
}

// "Paint" follows the inverse of the "not paint" menu check, and feeding is recorded exactly when
// "Ordinary" is off. Of the six marker boxes, only A, C, dA and dC are carried over; mB and mdB
// have no field here.
engine::RecordOptions TForm1::recordOptions(const view::ShowOptions& o) const {
    engine::RecordOptions ro;
    ro.paint = !notpaint1.checked();
    ro.feeding = !o.ordinary;
    ro.a = o.mA;
    ro.c = o.mC;
    ro.da = o.mdA;
    ro.dc = o.mdC;
    return ro;
}

const std::vector<std::string>& instructionLines() {
    // The function-local static is built once, on the first call, and returned by reference. The
    // memo's lines therefore stay valid for the life of the program.
    static const std::vector<std::string> lines = {
        "",
        "This program illustrates the article *Varnel",
        "problem. Definition\".. It",
        "calculates the value of Cr for each  mask.",
        "",
        "Click the \"Start test\". And program will begin",
        "to calculate Cr for mask (2.1) (see the  top",
        "right  corner). Wait for some time and the",
        "right value Cr = 27 for this mask will be",
        "received.",
        "",
        "Then you can change the mask.",
        "",
        "To do  this, stop the test. (Press the button",
        "\"Stop\").",
        "",
        "Clear results (press button \"Clear\").",
        "",
        "Select a new mask by clicking  on the",
        "buttons in the top right corner).",
        "",
        "Press the button (Do from mask) - choose",
        "the right offset.",
        "",
        "And finally press \"Start test\".",
        "",
        "And if the mask is correct program will",
        "calculate Cr. It may take a while.",
        "",
        "View correct- incorrect mask type",
        "MainMenu -> View -> Table",
    };
    return lines;
}

}  // namespace windows
