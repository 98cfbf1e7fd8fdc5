#pragma once
// The main window: its controls, named as the components, and its handlers.
// Handlers orchestrate; what they compute lives in the layers below.
#include <array>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Record.h"
#include "engine/Step.h"
#include "engine/Theory.h"
#include "model/Model.h"
#include "run/DWork.h"
#include "run/Exact.h"
#include "run/Inputs.h"
#include "run/RunState.h"
#include "run/SavedTest.h"
#include "run/Witness.h"
#include "trial/Kernel.h"
#include "ui/Ui.h"
#include "view/Draw.h"

namespace windows {

class TForm10;
class TForm5;
class TForm12;
class TForm14;

class TForm1 : public ui::Form {
public:
    TForm1(model::Model& model, ui::Scheduler& scheduler, ui::Host& host, ui::Canvas& canvas);

    model::Model& m;
    ui::Scheduler& scheduler;
    ui::Canvas* picture;  // the main window's picture (client area)

    // Other windows the menu opens (set by whoever creates them).
    ui::Form* form2 = nullptr;   // About
    ui::Form* form10 = nullptr;  // reference table of masks

    // ---- menus -------------------------------------------------------------
    ui::MenuItem File1{this, "File1", "File"};
    ui::MenuItem Starttest1{this, "Starttest1", "Start test", &File1};
    ui::MenuItem Stoptest1{this, "Stoptest1", "Stop test", &File1};
    ui::MenuItem Clearresults1{this, "Clearresults1", "Clear results", &File1};
    ui::MenuItem ExactCr1{this, "ExactCr1", "Exact Cr of this mask...", &File1};
    ui::MenuItem Savepicture1{this, "Savepicture1", "Save picture...", &File1};
    ui::MenuItem View1{this, "View1", "View"};
    ui::MenuItem showCHANGE21{this, "showCHANGE21", "Table", &View1};
    ui::MenuItem Time21{this, "Time21", "Time *2", &View1};
    ui::MenuItem N210{this, "N210", "Time /2", &View1};
    ui::MenuItem NOTSTOP1{this, "NOTSTOP1", "NOT STOP", &View1};
    ui::MenuItem IsStopwheN1{this, "IsStopwheN1", "Is Stop when N=...", &View1};
    ui::MenuItem IsStop1{this, "IsStop1", "Is Stop when N(C)=0", &View1};
    ui::MenuItem IaStop1{this, "IaStop1", "Ia Stop  when Reverse", &View1};
    ui::MenuItem IsStopwheniCX1{this, "IsStopwheniCX1", "Is Stop when iC X", &View1};
    ui::MenuItem Dontshow1{this, "Dontshow1", "Don't show", &View1};
    ui::MenuItem notpaint1{this, "notpaint1", "not paint", &View1};
    ui::MenuItem randomize2{this, "randomize2", "randomize", &View1};
    ui::MenuItem Timer101{this, "Timer101", "Timer10", &View1};
    ui::MenuItem zaplambdX1{this, "zaplambdX1", "zap lambdX", &View1};
    ui::MenuItem Vnacalo1{this, "Vnacalo1", "V nacalo", &View1};
    ui::MenuItem Estobr1{this, "Estobr1", "Est obr", &View1};
    ui::MenuItem WriteLOGfile1{this, "WriteLOGfile1", "Write LOG file", &View1};
    ui::MenuItem File21{this, "File21", "File2"};
    ui::MenuItem ReadCA1{this, "ReadCA1", "Read square", &File21};
    ui::MenuItem WriteCA1{this, "WriteCA1", "Write square", &File21};
    ui::MenuItem sq21{this, "sq21", "R sq(2)", &File21};
    ui::MenuItem Rsq31{this, "Rsq31", "R sq(3)", &File21};
    ui::MenuItem sq41{this, "sq41", "R sq(4)", &File21};
    ui::MenuItem Rsq51{this, "Rsq51", "R sq(5)", &File21};
    ui::MenuItem Wsq21{this, "Wsq21", "W sq(2)", &File21};
    ui::MenuItem Wsq31{this, "Wsq31", "W sq(3)", &File21};
    ui::MenuItem Wsq41{this, "Wsq41", "W sq(4)", &File21};
    ui::MenuItem Wsq51{this, "Wsq51", "W sq(5)", &File21};
    ui::MenuItem Initial1{this, "Initial1", "Initial"};
    ui::MenuItem Clear1{this, "Clear1", "Clear", &Initial1};
    ui::MenuItem Center1{this, "Center1", "Center", &Initial1};
    ui::MenuItem LineCenter1{this, "LineCenter1", "Line Center", &Initial1};
    ui::MenuItem Line1{this, "Line1", "Line", &Initial1};
    ui::MenuItem Help1{this, "Help1", "Help"};
    ui::MenuItem F11{this, "F11", "F1", &Help1};

    // ---- "Mask" ------------------------------------------------------------
    ui::GroupBox GroupBoxMask{this, "GroupBoxMask", "Mask"};
    ui::Label LabelLeft{this, "LabelLeft", "Left-"};
    ui::Label LabelRight{this, "LabelRight", "-Right"};
    ui::Label LabelEqL{this, "LabelEqL", "="};
    ui::Label LabelEqR{this, "LabelEqR", "="};
    ui::Label LabelCentreL{this, "LabelCentreL", "l"};
    ui::Label LabelCentreR{this, "LabelCentreR", "l"};
    ui::CheckBox CheckBox3{this, "CheckBox3", "1"}, CheckBox4{this, "CheckBox4", "2"},
        CheckBox5{this, "CheckBox5", "3"}, CheckBox6{this, "CheckBox6", "4"}, CheckBox7{this, "CheckBox7", "5"};
    ui::CheckBox CheckBox39{this, "CheckBox39", ""};
    ui::CheckBox CheckBox8{this, "CheckBox8", "6"}, CheckBox9{this, "CheckBox9", "7"},
        CheckBox10{this, "CheckBox10", "8"}, CheckBox11{this, "CheckBox11", "9"},
        CheckBox12{this, "CheckBox12", "10"}, CheckBox13{this, "CheckBox13", "11"};
    ui::CheckBox CheckBox14{this, "CheckBox14", "1"}, CheckBox15{this, "CheckBox15", "2"},
        CheckBox16{this, "CheckBox16", "3"}, CheckBox17{this, "CheckBox17", "4"},
        CheckBox18{this, "CheckBox18", "5"};
    ui::CheckBox CheckBox40{this, "CheckBox40", ""};
    ui::CheckBox CheckBox19{this, "CheckBox19", "6"}, CheckBox20{this, "CheckBox20", "7"},
        CheckBox21{this, "CheckBox21", "8"}, CheckBox22{this, "CheckBox22", "9"},
        CheckBox23{this, "CheckBox23", "10"}, CheckBox24{this, "CheckBox24", "11"};
    ui::Label Label107{this, "Label107", "0"};
    ui::Label Label108{this, "Label108", "0"};
    ui::Button Button122{this, "Button122", "Nac 122"};

    // The 22 rule boxes, distance 1..11, and the panel's six boxes per side.
    std::array<ui::CheckBox*, 11> leftRule{}, rightRule{};
    std::array<ui::CheckBox*, 6> leftPanel{}, rightPanel{};

    // ---- "Length =", "Initial", "Step work", "Manage" -------------------------
    ui::GroupBox GroupBoxLength{this, "GroupBoxLength", "Length ="};
    ui::Edit Edit1{this, "Edit1"};
    ui::UpDown UpDown2{this, "UpDown2"};
    ui::GroupBox GroupBoxInitial{this, "GroupBoxInitial", "Initial"};
    ui::Label LabelNB{this, "LabelNB", "NB="};
    ui::Edit Edit7{this, "Edit7"};
    ui::Edit Edit6{this, "Edit6"};
    ui::Edit Edit5{this, "Edit5"};
    ui::Button Button58{this, "Button58", "Random"};
    ui::Button Button8{this, "Button8", "Clear"};
    ui::GroupBox GroupBoxStep{this, "GroupBoxStep", "Step work"};
    ui::Edit Edit2{this, "Edit2"};
    ui::UpDown UpDown1{this, "UpDown1"};
    ui::Label LabelSteps{this, "LabelSteps", "steps"};
    ui::Button Button1{this, "Button1", "One st."};
    ui::Button Button2{this, "Button2", "n steps"};
    ui::GroupBox Manage{this, "Manage", "Manage"};
    ui::Button Button6{this, "Button6", "GO"};
    ui::Button Button7{this, "Button7", "Stop"};
    ui::Edit Edit26{this, "Edit26"};
    ui::Edit Edit27{this, "Edit27"};
    ui::CheckBox CheckBox42{this, "CheckBox42", "White 42"};
    ui::RadioGroup RadioGroup7{this, "RadioGroup7", "MAIN"};

    // ---- "VIEW" ------------------------------------------------------------
    ui::GroupBox GroupBoxView{this, "GroupBoxView", "VIEW"};
    ui::CheckBox CheckBox1{this, "CheckBox1", "mA"}, CheckBox2{this, "CheckBox2", "mB"},
        CheckBox29{this, "CheckBox29", "mC"}, CheckBox30{this, "CheckBox30", "mdA"},
        CheckBox31{this, "CheckBox31", "mdB"}, CheckBox32{this, "CheckBox32", "mdC"};
    ui::CheckBox CheckBox34{this, "CheckBox34", ""};
    ui::CheckBox CheckBox35{this, "CheckBox35", "CheckBox35"};
    ui::CheckBox CheckBox33{this, "CheckBox33", "Ordinary"};
    ui::Button Button116{this, "Button116", "All"};
    ui::Label LabelG{this, "LabelG", "G"};
    ui::Image ImageView{this, "ImageView"};  // a small stretched copy of the picture
    ui::Button Button16{this, "Button16", "V N 16"};
    ui::RadioGroup RadioGroup9{this, "RadioGroup9", "napr-nal"};
    ui::RadioGroup RadioGroup11{this, "RadioGroup11", "vniz-vverh"};
    ui::RadioGroup RadioGroup2{this, "RadioGroup2", "Border"};

    // ---- "Theory" ------------------------------------------------------------
    ui::GroupBox GroupBoxTheory{this, "GroupBoxTheory", "Theory"};
    ui::RadioGroup RadioGroup12{this, "RadioGroup12", "Predictoms"};
    ui::CheckBox CheckBox36{this, "CheckBox36", "Marker 36"};
    ui::CheckBox CheckBox37{this, "CheckBox37", "DrRab 37"};
    ui::CheckBox CheckBox44{this, "CheckBox44", "Ri or Dr"};
    ui::Label LabelCheck{this, "LabelCheck", "Check"};
    ui::Label Label57{this, "Label57", "X"};
    ui::Button Button3{this, "Button3", "Пок (3)"};
    ui::Button Button33{this, "Button33", "Button33"};
    ui::Button Button46{this, "Button46", "Button46"};
    ui::Button Button50{this, "Button50", "50"};
    ui::Button Button5{this, "Button5", "M A =0 5"};
    ui::Button Button98{this, "Button98", "Theory 98"};
    ui::Button Button119{this, "Button119", "D Theory +R 119"};
    ui::Button Button101{this, "Button101", "Button101"};
    ui::Memo RichEdit3{this, "RichEdit3"};

    // ---- "D Work" ------------------------------------------------------------
    ui::GroupBox GroupBoxDWork{this, "GroupBoxDWork", "D Work"};
    ui::Label LabelN0{this, "LabelN0", "N0"};
    ui::Edit Edit45{this, "Edit45"};
    ui::Label LabeldN0{this, "LabeldN0", "dN0"};
    ui::Edit Edit46{this, "Edit46"};
    ui::Label LabelTB{this, "LabelTB", "NB"};
    ui::Edit Edit47{this, "Edit47"};
    ui::Label LabelCeq{this, "LabelCeq", "C="};
    ui::Edit Edit48{this, "Edit48"};
    ui::RadioGroup RadioGroup15{this, "RadioGroup15", "Npoint"};
    ui::Label LabelNp{this, "LabelNp", "Np="};
    ui::Label Label143{this, "Label143", "4"};
    ui::Edit Edit33{this, "Edit33"};
    ui::Edit Edit34{this, "Edit34"}, Edit35{this, "Edit35"}, Edit37{this, "Edit37"}, Edit38{this, "Edit38"},
        Edit39{this, "Edit39"}, Edit40{this, "Edit40"}, Edit41{this, "Edit41"}, Edit42{this, "Edit42"},
        Edit43{this, "Edit43"}, Edit44{this, "Edit44"};
    std::array<ui::Edit*, 10> offsetEdits{};
    ui::Button Button125{this, "Button125", "Start test"};
    ui::Button Button126{this, "Button126", "Stop"};
    ui::Button Button124{this, "Button124", "Clear"};
    ui::Button Button129{this, "Button129", "Do from mask"};
    ui::Button Button127{this, "Button127", "Do from mask"};
    ui::Button Button93{this, "Button93", "Clear 93"};
    ui::Button Button103{this, "Button103", "Button103"};
    ui::Label LabelNtot{this, "LabelNtot", "Ntot="};
    ui::Label Label138{this, "Label138", "0"};
    ui::Label LabelNX{this, "LabelNX", "NX="};
    ui::Label Label139{this, "Label139", "0"};
    ui::Label LabelTotal{this, "LabelTotal", "Total"};
    ui::Label Label156{this, "Label156", "X"};
    ui::Label LabelDelta{this, "LabelDelta", "Delta"};
    ui::Label Label58{this, "Label58", "X"};
    ui::Label LabelEq0{this, "LabelEq0", "=  0"}, LabelEq1{this, "LabelEq1", "=  1"}, LabelEq2{this, "LabelEq2", "=  2"};
    ui::Label LabelEqM0{this, "LabelEqM0", "= -0"}, LabelEqM1{this, "LabelEqM1", "= -1"}, LabelEqM2{this, "LabelEqM2", "= -2"};
    ui::Label Label169{this, "Label169", "X"}, Label170{this, "Label170", "X"}, Label171{this, "Label171", "X"};
    ui::Label Label173{this, "Label173", "X"}, Label174{this, "Label174", "X"}, Label175{this, "Label175", "X"};
    ui::Label LabelU0{this, "LabelU0", "U 0"}, LabelU1{this, "LabelU1", "U 1"}, LabelU2{this, "LabelU2", "U 2"};
    ui::Label Label140{this, "Label140", "X"}, Label157{this, "Label157", "X"}, Label158{this, "Label158", "X"};
    ui::Label LabelD0{this, "LabelD0", "d"}, LabelD1{this, "LabelD1", "d"}, LabelD2{this, "LabelD2", "d"};
    ui::Label Label165{this, "Label165", "X"}, Label166{this, "Label166", "X"}, Label167{this, "Label167", "X"};
    ui::Label LabelK1{this, "LabelK1", "K1="}, LabelK2{this, "LabelK2", "K2="};
    ui::Label Label159{this, "Label159", "0"}, Label160{this, "Label160", "0"};
    ui::CheckBox CheckBox43{this, "CheckBox43", "Not Draw"};
    ui::Label LabelRes0{this, "LabelRes0", "\"resolution\" table for 0 (-0)"};
    ui::Label LabelRes1{this, "LabelRes1", "\"resolution\" table for 1 (-1)"};
    ui::Label LabelRes2{this, "LabelRes2", "\"resolution\" table for 2 (-2)"};
    ui::Memo RichEdit4{this, "RichEdit4"}, RichEdit5{this, "RichEdit5"}, RichEdit6{this, "RichEdit6"};

    // ---- "Results" (end-of-run summary) and statistics -------------------
    ui::GroupBox GroupBox5{this, "GroupBox5", "Results"};
    ui::Label Label3{this, "Label3"}, Label4{this, "Label4"}, Label6{this, "Label6"}, Label17{this, "Label17"};
    ui::Label Label18{this, "Label18"}, Label23{this, "Label23"}, Label26{this, "Label26"}, Label27{this, "Label27"};
    ui::Label Label25{this, "Label25"}, Label34{this, "Label34"}, Label29{this, "Label29"}, Label33{this, "Label33"};
    ui::Label Label112{this, "Label112"}, Label35{this, "Label35"}, Label131{this, "Label131"},
        Label130{this, "Label130"}, Label128{this, "Label128"}, Label132{this, "Label132"};
    ui::Label Label37{this, "Label37"}, Label56{this, "Label56"};
    ui::Label Label24{this, "Label24"}, Label32{this, "Label32"}, Label38{this, "Label38"}, Label66{this, "Label66"};
    ui::Label Label109{this, "Label109"}, Label110{this, "Label110"}, Label10{this, "Label10"}, Label31{this, "Label31"};
    ui::Label Label70{this, "Label70"}, Label71{this, "Label71"}, Label87{this, "Label87"}, Label88{this, "Label88"};
    ui::Label Label89{this, "Label89"}, Label93{this, "Label93"}, Label94{this, "Label94"}, Label95{this, "Label95"};
    ui::Label Label72{this, "Label72"}, Label73{this, "Label73"}, Label75{this, "Label75"}, Label79{this, "Label79"};
    ui::Label Label82{this, "Label82"}, Label84{this, "Label84"}, Label85{this, "Label85"};
    // Debug labels of the phase matrix, and the pointer position.
    ui::Label Label30{this, "Label30"}, Label39{this, "Label39"}, Label41{this, "Label41"}, Label42{this, "Label42"},
        Label43{this, "Label43"}, Label44{this, "Label44"}, Label45{this, "Label45"}, Label46{this, "Label46"},
        Label47{this, "Label47"}, Label48{this, "Label48"}, Label49{this, "Label49"}, Label50{this, "Label50"},
        Label51{this, "Label51"}, Label52{this, "Label52"};
    ui::Label Label13{this, "Label13"}, Label14{this, "Label14"}, Label21{this, "Label21"};

    ui::StatusBar StatusBar1{this, "StatusBar1"};

    // ---- timers ----------------------------------------------------------------
    ui::Timer Timer1{scheduler, "Timer1", 1};
    ui::Timer Timer2{scheduler, "Timer2", 1};
    ui::Timer Timer3{scheduler, "Timer3", 200};
    ui::Timer Timer4{scheduler, "Timer4", 200};
    ui::Timer Timer5{scheduler, "Timer5", 1000};
    ui::Timer Timer6{scheduler, "Timer6", 100};
    ui::Timer Timer7{scheduler, "Timer7", 100};
    ui::Timer Timer8{scheduler, "Timer8", 200};
    ui::Timer Timer9{scheduler, "Timer9", 10};
    ui::Timer Timer10{scheduler, "Timer10", 10};
    ui::Timer Timer11{scheduler, "Timer11", 10};

    // ---- ring experiments: marker theory, reverse, freeze, pens --------------
    ui::GroupBox GroupBoxMarWork{this, "GroupBoxMarWork", "Mar Work15"};
    ui::Button Button96{this, "Button96", "St marker 96"};
    ui::Button Button97{this, "Button97", "Vikid 97"};
    ui::Button Button99{this, "Button99", "Pust+Mar=4 99"};
    ui::Button Button95{this, "Button95", "0 na +1 (Sli) 95"};
    ui::Button Button94{this, "Button94", "+1 94"};
    ui::Button Button100{this, "Button100", "Krug v 3  +1 100"};
    ui::Button Button92{this, "Button92", "Ris Th 92"};
    ui::Button Button104{this, "Button104", "Draw Lines 104"};
    ui::GroupBox GroupBoxDirWork{this, "GroupBoxDirWork", "Dir work 5"};
    ui::Button Button110{this, "Button110", "Theory 110"};
    ui::Button Button10{this, "Button10", "Reverse"};
    ui::RadioGroup RadioGroup8{this, "RadioGroup8", "1 DUM"};
    ui::Button Button40{this, "Button40", "Go 40"};
    ui::Button Button41{this, "Button41", "Button41"};
    ui::GroupBox GroupBox3{this, "GroupBox3", "pen C"};
    ui::Edit Edit3{this, "Edit3"};
    ui::UpDown UpDown3{this, "UpDown3"};
    ui::GroupBox GroupBox7{this, "GroupBox7", "pen Afr"};
    ui::Edit Edit4{this, "Edit4"};
    ui::UpDown UpDown4{this, "UpDown4"};
    ui::MenuItem FREEZE1{this, "FREEZE1", "FREEZE"};
    ui::MenuItem Nofreeze1{this, "Nofreeze1", "Mask = 0", &FREEZE1};
    ui::MenuItem BEGIN1{this, "BEGIN1", "BEGIN", &FREEZE1};
    ui::MenuItem Go1{this, "Go1", "GO", &FREEZE1};
    ui::MenuItem do1syep1{this, "do1syep1", "do 1 step", &FREEZE1};
    ui::MenuItem Finish1{this, "Finish1", "Do immediate", &FREEZE1};
    ui::MenuItem Drawfrozen1{this, "Drawfrozen1", "Draw frozen", &FREEZE1};

    // Handlers (Form1Ring.cpp: markers, reverse, pens; Form1Freeze.cpp: freeze).
    void Button96Click();
    void Button97Click();
    void Button99Click();
    void Button95Click();
    void Button94Click();
    void Button100Click();
    void Button92Click();
    void Button104Click();
    void Button110Click();
    void Button10Click();
    void RadioGroup8Click();
    void Edit3Change();
    void UpDown3Click();
    void Edit4Change();
    void UpDown4Click();
    void Nofreeze1Click();
    void BEGIN1Click();
    void Go1Click();
    void do1syep1Click();
    void Finish1Click();
    void Drawfrozen1Click();
    void Button40Click();
    void Button41Click();
    void Timer4Timer();
    // The direction of the run in "Manage": Label21 "+" or "-" and the group's colour.
    void showDirection();
    // ---- end of ring experiments ---------------------------------------------------

    // ---- rules: rule files, the mask file, the rule windows, the improvement loop --
    ui::MenuItem ReadRCA1{this, "ReadRCA1", "Read RCA", &File21};
    ui::MenuItem WriteRCA1{this, "WriteRCA1", "Write RCA", &File21};
    ui::MenuItem Readrandom1{this, "Readrandom1", "Read Exr.dat", &File21};
    ui::MenuItem Writerandom1{this, "Writerandom1", "Write Exr.dat", &File21};
    ui::MenuItem Readmask1{this, "Readmask1", "Read mask", &File21};
    ui::MenuItem Writemask1{this, "Writemask1", "Write mask", &File21};
    ui::MenuItem EXPO1{this, "EXPO1", "EXPO_1"};
    ui::MenuItem T2os1{this, "T2os1", "T2- os", &EXPO1};
    ui::MenuItem T2IMP1{this, "T2IMP1", "T2- IMP", &EXPO1};
    ui::MenuItem T3os1{this, "T3os1", "T3- os", &EXPO1};
    ui::MenuItem IMPROVE1{this, "IMPROVE1", "IMPROVE"};
    ui::MenuItem Begon1{this, "Begon1", "Begin", &IMPROVE1};
    ui::MenuItem DO1{this, "DO1", "DO", &IMPROVE1};
    ui::MenuItem ShowIMPROOVE1{this, "ShowIMPROOVE1", "(F) Show IMPROVE", &IMPROVE1};
    ui::Button Button45{this, "Button45", "impr zapis 45"};
    ui::Button Button52{this, "Button52", "Button52"};
    ui::Form* form6 = nullptr;   // "Show RCA"
    ui::Form* form11 = nullptr;  // "Improove"
    ui::Form* form13 = nullptr;  // "Is MASK RCA"
    // The name chosen in the last rule-file dialog (at most 79 characters).
    std::string ruleFileName;

    // Handlers (Form1Rules.cpp).
    void ReadRCA1Click();
    void WriteRCA1Click();
    void Readrandom1Click();
    void Writerandom1Click();
    void T2os1Click();
    void T2IMP1Click();
    void T3os1Click();
    void Button45Click();
    void Button52Click();
    void Readmask1Click();
    void Writemask1Click();
    void Begon1Click();
    void DO1Click();
    void Timer5Timer();
    void ShowIMPROOVE1Click();
    void ShowCA1Click();
    void ShowMaskRca();  // opens "Is MASK RCA"
    void rulesFormShow();     // the start-up settings of the rule windows
    void improveRunClosed(std::int32_t runLength);  // the end of a run of the improvement loop
    // ---- end of rules -----------------------------------------------------------------
    // ---- square lattice: cycle run, plane files, pair experiment ----------------
    ui::Form* form3 = nullptr;   // "Show initial"
    ui::Form* form15 = nullptr;  // "Show SQUARE RCA"
    ui::RadioGroup RadioGroup1{this, "RadioGroup1", "sd"};
    ui::RadioGroup RadioGroup3{this, "RadioGroup3", "Kind"};
    ui::Label Label28{this, "Label28", "CYCLE="};
    ui::Button Button32{this, "Button32", "Button32"};
    ui::Button Button4{this, "Button4", "on the square"};
    ui::Button Button68{this, "Button68", "xsta 68"};
    ui::Button Button39{this, "Button39", "X ma"};
    ui::Button Button12{this, "Button12", "Button12"};
    ui::Button Button72{this, "Button72", "-"};
    ui::Button Button69{this, "Button69", "T"};
    ui::Button Button53{this, "Button53", "Button53"};
    ui::Button Button81{this, "Button81", "Button81"};
    // Square-file buttons: "Read square" with the shifted feeding view, then
    // GO (Button22); "R sq(2)" with that view (Button25); "W sq(2)" (Button28,
    // "Wr"); the view command of "R sq(2)" (Button106).
    ui::Button Button22{this, "Button22", "Button22"};
    ui::Button Button25{this, "Button25", "Button25"};
    ui::Button Button28{this, "Button28", "Wr"};
    ui::Button Button106{this, "Button106", "Button106"};
    ui::Edit Edit10{this, "Edit10"};   // the 70-series selector
    ui::Edit EditNoise{this, "EditNoise"};  // the noise count of the B1X readers
    ui::MenuItem Showinitial1{this, "Showinitial1", "(F) Show initial", &Initial1};
    ui::MenuItem Examples1{this, "Examples1", "Examples"};
    ui::MenuItem ExampleN11{this, "ExampleN11", "N1 p=4", &Examples1};
    ui::MenuItem ExampleN1s1{this, "ExampleN1s1", "N1* p=4", &Examples1};
    ui::MenuItem ExampleN21{this, "ExampleN21", "N2 p=2", &Examples1};
    ui::MenuItem ExampleN31{this, "ExampleN31", "N3 p=3", &Examples1};
    ui::MenuItem Cycle1{this, "Cycle1", "CYCLE", &Examples1};
    ui::MenuItem Begim1{this, "Begim1", "Begim", &Examples1};
    ui::MenuItem CorB1{this, "CorB1", "C ? B", &Examples1};
    ui::MenuItem CA2{this, "CA2", "CA"};
    ui::MenuItem N7011{this, "N7011", "70_1", &CA2};
    ui::MenuItem Read7022{this, "Read7022", "Read 70+ (2)", &CA2};
    ui::MenuItem N70xx1{this, "N70xx1", "B1X", &CA2};
    ui::MenuItem D1X1{this, "D1X1", "D1X", &CA2};
    ui::MenuItem N1a9231{this, "N1a9231", "5a_923", &CA2};
    ui::MenuItem N1a100001{this, "N1a100001", "5a_10000", &CA2};
    ui::MenuItem N1a1{this, "N1a1", "1a", &CA2};
    ui::MenuItem N1c1{this, "N1c1", "1c", &CA2};
    ui::MenuItem N1k1{this, "N1k1", "1k", &CA2};
    ui::MenuItem N5d121{this, "N5d121", "5d 1/2", &CA2};
    ui::MenuItem Sh411{this, "Sh411", "Sh=31", &CA2};
    ui::MenuItem Siz511{this, "Siz511", "Siz=71", &CA2};
    ui::MenuItem cteobr1{this, "cteobr1", "cte obr", &CA2};
    ui::MenuItem zapobr1{this, "zapobr1", "zap obr", &CA2};
    ui::MenuItem TEMP21{this, "TEMP21", "-TEMP/2", &CA2};
    ui::MenuItem isdef1{this, "isdef1", "is def", &CA2};
    ui::MenuItem XXXn1{this, "XXXn1", "Iz+Acjun+Apres", &CA2};
    ui::MenuItem XXcnc1{this, "XXcnc1", "ACons", &CA2};
    ui::MenuItem Showparameters1{this, "Showparameters1", "Show parameters", &CA2};

    // Handlers (Form1Square.cpp: cycle run, "on the square", examples, pair
    // experiment; Form1Plane.cpp: plane files).
    void Button32Click();
    void Button4Click();
    void startExample(int rule);
    void Cycle1Click();
    void RadioGroup3Click();
    void Showinitial1Click();
    void Begim1Click();
    void Timer6Timer();
    void Button68Click();
    void Button39Click();
    void Button12Click();
    void Button72Click();
    void Button69Click();
    void Button53Click();
    void Edit10Change();
    void EditNoiseChange();
    void Read701Click();
    void Read7021Click();
    void N7031Click();
    void Read7041Click();
    void Read7051Click();
    void Read70xx1Click();
    void N7011Click();
    void N70xx1Click();
    void D1X1Click();
    void noisySeries(const std::string& file);
    void Read311Click();
    void uncheckLargePlaneClasses();
    void Read711Click();
    void N5d121Click();
    void cteobr1Click();
    void zapobr1Click();
    bool seriesPlaneFile(std::string& file);
    void ReadsqPARAD1Click();
    // The plane-file script: read the byte, then steps 4 .. 7 (noise only when asked).
    void planeScript(const std::string& file, bool noise);
    void planeSteps();  // the script's last steps: one step per press, 7 back, 10 forward
    // Read one plane byte into squareCells[0] (and the lattice's (0, 0)); a
    // missing file is named in the status bar.
    bool readPlane(const std::string& file);
    // What a plane command could not do (a missing file), said in the status
    // bar when the outermost command ends.
    struct PlaneNotes {
        explicit PlaneNotes(TForm1& form);
        ~PlaneNotes();
        PlaneNotes(const PlaneNotes&) = delete;
        PlaneNotes& operator=(const PlaneNotes&) = delete;
        TForm1& f;
    };
    void notePlane(const std::string& text);
    std::string planeNote;
    int planeDepth = 0;
    void setSquareSize(int n);   // Edit1 and UpDown2 to n, both sizes n
    int pairTrial = 0;           // the trial k of the pair experiment
    // ---- end of square lattice ----------------------------------------------------
    // ---- result files and batches: the sweep, series, count tables, pictures,
    // the Qhist logs, the lambda batch ---------------------------------------------
    ui::MenuItem N1DIM1{this, "N1DIM1", "1 DIM"};
    ui::MenuItem Maketable1{this, "Maketable1", "Make table", &N1DIM1};
    ui::MenuItem PConec1{this, "PConec1", "P Conec", &N1DIM1};
    ui::MenuItem Conec1{this, "Conec1", "Conec", &N1DIM1};
    ui::MenuItem WriteQhistanyn1{this, "WriteQhistanyn1", "Write Qhist (any n)", &N1DIM1};
    ui::MenuItem WriteQhist1{this, "WriteQhist1", "Write Qhist (n=8)", &N1DIM1};
    ui::MenuItem KiyFile1{this, "KiyFile1", "KiyFile"};
    ui::MenuItem CTEUU1{this, "CTEUU1", "CTE UU", &KiyFile1};
    ui::MenuItem zapOBR2{this, "zapOBR2", "zap OBR", &KiyFile1};
    ui::MenuItem CTEObrUU1{this, "CTEObrUU1", "CTE Obr UU", &KiyFile1};
    ui::MenuItem zaplambdKdatO1{this, "zaplambdKdatO1", "zap lambdK.dat (O)", &KiyFile1};
    ui::MenuItem Risminit1{this, "Risminit1", "Ris minit", &KiyFile1};
    ui::MenuItem N1b1{this, "N1b1", "fopen lambd", &KiyFile1};
    ui::MenuItem N2b1{this, "N2b1", "fclose lambd", &KiyFile1};
    ui::MenuItem NEW1{this, "NEW1", "NEW"};
    ui::MenuItem ReNAK1{this, "ReNAK1", "Re NAK", &NEW1};
    ui::MenuItem WrNAK1{this, "WrNAK1", "Wr NAK", &NEW1};
    ui::MenuItem ReadaREVE1{this, "ReadaREVE1", "Read aREVE", &NEW1};
    ui::MenuItem WriteaRIVE1{this, "WriteaRIVE1", "Write aRIVE", &NEW1};
    ui::MenuItem zapaRIVE1{this, "zapaRIVE1", "zap aRIVE", &NEW1};
    ui::MenuItem READFROMFILE1{this, "READFROMFILE1", "READ FROM FILE", &NEW1};
    ui::MenuItem READFROMFILER1{this, "READFROMFILER1", "READ FROM FILE (R)", &NEW1};
    ui::Button Button78{this, "Button78", "Re NAK78"};
    ui::Button Button79{this, "Button79", "Wr NAK79"};
    ui::Button Button77{this, "Button77", "Read  cR 77"};
    ui::Button Button75{this, "Button75", "Write c R 75"};
    // Sweep settings: Lmin, Lmax, NBmin, NBmax, trials; the series name.
    ui::Edit Edit13{this, "Edit13"}, Edit14{this, "Edit14"}, Edit11{this, "Edit11"}, Edit12{this, "Edit12"},
        Edit16{this, "Edit16"}, Edit17{this, "Edit17"};

    // Handlers (Form1Batch.cpp: the lambda batch, the sweep, the Qhist batch;
    // Form1Results.cpp: the series, count table, river and picture files).
    void zaplambdX1Click();
    void Timer10Timer();
    void Maketable1Click();
    void Timer9Timer();
    void PConec1Click();
    void Conec1Click();
    void WriteQhistanyn1Click();
    void WriteQhist1Click();
    void Timer7Timer();
    void CTEUU1Click();
    void zapOBR2Click();
    void CTEObrUU1Click();
    void zaplambdKdatO1Click();
    void Risminit1Click();
    void N1b1Click();
    void N2b1Click();
    void Button78Click();
    void Button79Click();
    void Button77Click();
    void Button75Click();
    void zapaRIVE1Click();
    void READFROMFILE1Click();
    void READFROMFILER1Click();
    // The end of a run of the sweep: the run counted into the tables, the next prepared.
    void sweepRunEnded(std::int32_t runLength);
    // Writes the five sweep tables; the file that could not be written, or "".
    std::string writeSweepTables();
    // The end of the Qhist batch: its output closed.
    void endQhist();
    // Open output files of "fopen lambd" and the Qhist logs (closed by their commands).
    struct OpenFiles {
        std::FILE* lambd = nullptr;         // "data\lambd.dat" of "fopen lambd"
        std::array<std::FILE*, 4> logs{};   // "LOG\isc.log", "f3.log", "f6.log", "nb.log"
        std::FILE* qhist = nullptr;         // "8r50\L4.dat" of the Qhist batch (n=8)
        OpenFiles() = default;
        OpenFiles(const OpenFiles&) = delete;
        OpenFiles& operator=(const OpenFiles&) = delete;
        ~OpenFiles();
        static void close(std::FILE*& f);
        // A new empty file in place of the old one (replaced as every writer
        // replaces a file), kept open; nullptr when it cannot be made.
        static std::FILE* create(const std::string& path);
    };
    OpenFiles openFiles;
    // ---- end of result files and batches -------------------------------------------
    // ---- video frames and the period-6 windows ------------------------------------
    // The windows these commands open and set (set by whoever creates them).
    TForm5* form5 = nullptr;    // "Show T6"
    TForm12* form12 = nullptr;  // "Y"
    TForm14* form14 = nullptr;  // "T6 Graf"
    ui::MenuItem Video1{this, "Video1", "Video"};
    ui::MenuItem Playvideo1{this, "Playvideo1", "Record video", &Video1};
    ui::MenuItem Dntmove1{this, "Dntmove1", "Dnt move", &Video1};
    ui::MenuItem Cadr1{this, "Cadr1", "Cadr", &Video1};
    ui::MenuItem RisLoad1{this, "RisLoad1", "Ris Load", &Video1};
    ui::MenuItem Load3pict1{this, "Load3pict1", "Load 3 pict", &Video1};
    ui::MenuItem Maevideo1{this, "Maevideo1", "Make video", &Video1};
    ui::MenuItem Unmakevideo1{this, "Unmakevideo1", "Unmake video", &Video1};
    ui::MenuItem Maxkabeg1{this, "Maxkabeg1", "MAXK beg", &Video1};
    ui::MenuItem MAXK51{this, "MAXK51", "MAXK= 5", &Video1};
    ui::MenuItem Recordvideo31{this, "Recordvideo31", "Record video (3) -", &Video1};
    ui::MenuItem N1Or31{this, "N1Or31", "1 Or 3", &Video1};
    ui::MenuItem Showvideo1{this, "Showvideo1", "(F) Show video", &Video1};
    ui::MenuItem T61{this, "T61", "T6"};
    ui::MenuItem ShowtMatrix1{this, "ShowtMatrix1", "Show t Matrix", &T61};
    ui::MenuItem ShowT6Graf1{this, "ShowT6Graf1", "T6 Graf", &T61};
    ui::Button Button35{this, "Button35", "ek-> file  35"};
    ui::Button Button62{this, "Button62", "ek->f 62"};

    // Handlers (Form1Video.cpp).
    void Playvideo1Click();
    void Timer3Timer();
    void Button35Click();
    void Maevideo1Click();
    void Unmakevideo1Click();
    void RisLoad1Click();
    void Maxkabeg1Click();
    void MAXK51Click();
    void Recordvideo31Click();
    void Timer8Timer();
    void Button62Click();
    void Showvideo1Click();
    void ShowtMatrix1Click();
    void ShowT6Graf1Click();
    // The start-up values of the recorder and of the windows "Y" and "T6 Graf".
    void videoDefaults();
    // The film strip's pixels, once "Record video (3) -" has found its file.
    bool stripReady = false;
    std::vector<ui::GroupBox*> videoHiddenGroups;  // what "Make video" hid
    std::uint32_t stripOffset = 0;
    int stripHeight = 0;
    // ---- end of video frames and the period-6 windows -----------------------------

    // ---- handlers ----------------------------------------------------------------
    void FormShow();
    void Edit1Change();
    void UpDown2Click();
    void Edit2Change();
    void UpDown1Click();
    void Edit6Change();
    void Edit7Change();
    void Edit5Change();

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button46Click();
    void Button8Click();
    void Clear1Click();
    void Button33Click();
    void Center1Click();
    void LineCenter1Click();
    void Line1Click();
    void Button50Click();   // the backward step (Form1Ring.cpp)
    void Button58Click();
    void Button5Click();    // marker tables (Form1Ring.cpp)
    void Button98Click();   // marker theory (Form1Ring.cpp)
    void Button122Click();
    void MaskBoxClick();

    void Button6Click();
    void Button7Click();
    void Timer1Timer();
    void Time21Click();
    void N210Click();
    void Timer101Click();

    void Button119Click();
    void Button101Click();
    void Button125Click();
    void Button126Click();
    void Button124Click();
    void Button93Click();
    void Button127Click();
    void Button129Click();
    void Timer11Timer();
    void RadioGroup15Click();

    void ViewBoxClick();
    void CheckBox33Click();
    void Button116Click();
    void RadioGroup12Click();
    void CheckBox44Click();
    void FormMouseDown(int button, int x, int y);
    void FormMouseMove(int x, int y);

    void ReadCA1Click();
    void WriteSquare(int number);
    void sq21Click();
    void readSquare3(int number);
    void Rsq51Click();
    struct SquareConfiguration {
        std::int32_t length = 0;
        model::Row row{};
    };
    bool loadSquare(int number, SquareConfiguration& to);
    void takeSquare(const SquareConfiguration& c);
    void Button22Click();
    void Button25Click();
    void Button28Click();
    void Button106Click();
    void showCHANGE21Click();
    void F11Click();

    // ---- helpers -------------------------------------------------------------
    engine::Mask readMask() const;
    view::ShowOptions showOptions() const;
    // What "Show" records, from the view boxes it draws with.
    engine::RecordOptions recordOptions(const view::ShowOptions& o) const;
    engine::RecordOptions recordOptions() const { return recordOptions(showOptions()); }
    std::array<bool, 6> panelBits(bool left) const;
    void showStatistics();
    void showEvaluation(const run::Evaluation& e);
    void showSummary(const engine::RunSummary& s);
    void closeRun();          // the end of a normal run: timers, theory pass, summary
    bool fastRunAllowed() const;
    void fastTick();          // many presses of "n steps" in one tick

    // False when nothing shows the picture (the headless runner): the run loop
    // may then take many steps per tick, as it does while "Not Draw" is on.
    bool pictureShown = true;
    // Random stores every configuration in "CA/ca5.dat" (the file of "R sq(5)")
    // when that file exists; a headless test run leaves the user's file alone.
    bool keepsReplayFile = true;
    // "Do from mask" refuses masks with more points than the tables hold; the
    // command line's survey raises this for its larger, on-demand tables.
    int maxPointsFromMask = model::kMaxPoints;
    long long fastStepsPerTick = 200000;
    // While a tick of many steps ends a test run, the next trials may follow
    // within the same tick for up to this many milliseconds (0: never; the
    // headless runner counts trials between ticks and sets it to 0).
    double trialChainMs = 15;
    // The trials of a running test that nothing shows are played by the trial
    // kernel, many per tick, up to the budget above or, headless, up to one
    // short of this many finished trials (0: no target); the last trial of
    // each chain is played the ordinary way, so that what the window shows
    // is that trial's.
    long long trialTarget = 0;
    bool kernelAllowed() const;
    // Plays a chain of trials with the kernel, from the tick that started at
    // `started`; true when the test stopped in it.
    bool playUnseenTrials(std::chrono::steady_clock::time_point started);
    std::unique_ptr<trial::Kernel> kernel;
    // The most steps one press of "n steps" takes from "steps" (Edit2).
    static constexpr long kMaxStepsPerRun = 32767;  // the loop counter of "n steps" is 16 bits
    void refreshOffsetDisplay();
    bool theoryWarning(const engine::Ambiguity& a);

    // The pointer's previous position over the picture (FormMouseMove).
    int lastMouseX = 0, lastMouseY = 0;

    // What the headless runner and the tests watch.
    run::Evaluation evaluation;  // as the panel shows it ("Clear" zeroes it)
    int ambiguityBoxes = 0;          // Warning boxes shown (at most one per start of the test)
    long long ambiguityCount = 0;    // every ambiguity found, boxed or not
    bool ambiguityStopped = false;
    std::string firstWarning;
    std::int64_t finishedTrials = 0;  // end-of-run evaluations of the D Work test
    std::function<void()> onTrialFinished;
    // When set, the theory pass that closes a run collects its patterns here
    // instead of entering them (the trials of one test played apart).
    engine::TrialSights* observationLog = nullptr;

    // ---- the user's side: checked input, the run state, help ------------------
    // (Form1Inputs.cpp: refusals and the run state; Form1Help.cpp: tooltips, F1.)
    // The run state at the right end of the status bar, refreshed by its
    // timer while the test runs and at once by the commands that change it.
    ui::StatusBar RunState{this, "RunState"};
    ui::Timer TimerRunState{scheduler, "TimerRunState", 250};
    struct AmbiguitySeen {
        long long trial = 0;
        int row = 0, cell = 0;
    };
    std::optional<AmbiguitySeen> firstAmbiguity;  // the first of the window's life
    std::optional<AmbiguitySeen> brokenAt;        // shown until Clear, Start test or Do from mask
    long long ambiguitiesAfterBroken = 0;         // found after brokenAt, counted in the run state
    int boxesThisStart = 0;                       // Warning boxes since the test was started
    run::ZeroWatch zeroWatch;
    // The share of trials that are rings of one state, for these fields
    // (N0, dN0, NB): computed when they change.
    std::array<int, 3> oneStateKey{-1, -1, -1};
    double oneStateValue = 0;
    // "Stop" holds the test until "Start test": a run that ends meanwhile
    // (after Random, say) is no trial and does not draw the next one.
    bool testStopped = false;
    // A configuration changed by hand (a click on the ring, Random) while the
    // test is on: the run that ends next is not entered into the tables.
    bool changedByHand = false;
    long long voidedTrial = 0;                    // the last trial so voided, shown in the run state
    std::uint32_t testStartedAt = 0;              // wall-clock seconds of the last Start test
    // The rule and offsets the tables were last filled with, and which
    // making of the table that was; "Start test" asks before it mixes in
    // another mask's results or tests with offsets that are not the mask's.
    struct TablesFrom {
        engine::Mask rule;
        int points = 0;
        std::array<int, model::kOffsets> offsets{};
        std::uint32_t made = 0;
    };
    std::optional<TablesFrom> tablesFrom;
    void noteTablesFrom();  // the tables are filled from now on with the mask and offsets in use
    // The user's "Start test" asks first (above); the command line starts as told.
    bool askBeforeStart = true;
    bool confirmStart();
    void clearResults();
    // "Start test", Random and the batch mode refuse to start from a field
    // that makes no sense: the status bar names the field and its range and
    // the field is marked until it is corrected. True when refused.
    bool refuseStart();
    bool refuseRandom();
    bool refuseBatch();
    void refreshRunState();
    run::FieldRange pointCountRange() const;  // "Np": 3 .. the tables' largest
    bool offsetsAreTheMasks() const;
    void noteAmbiguity(const engine::Ambiguity& a);
    void noteTrialEnd();
    void TimerRunStateTimer();
    void addHints();
    // "Correct- incorrect mask": a click on a cell loads its mask into the panel,
    // and the table frames the mask in use.
    void attachMaskTable(TForm10& table);
    void pickMaskFromTable(int left, int right);
    // The mask of the panel as its two codes (bit d-1: distance d), and the
    // panel's boxes set to a mask as clicks on them would (codes 0..63).
    std::pair<int, int> maskCodes() const;
    void setMaskBoxes(int left, int right);
    // Whether the test is running: started and not stopped (what closing the
    // window would end).
    bool testInProgress() const;
    // ---- the exact test (Form1Exact.cpp) ----------------------------------------
    // "Exact Cr of this mask...": every start the trials can draw, played once
    // off the user's way; the result in a box, and kept for the run state.
    void ExactCr1Click();
    struct ExactKnown {
        trial::Setup setup;         // what it was computed for
        run::ExactResult result;    // counts valid only when not broken
        std::uint64_t support = 0;  // starts of the support
        std::uint64_t played = 0;   // fewer when it stopped at the witness
        double seconds = 0;
    };
    // The exact table of the mask, offsets and fields in use, when this
    // session computed it; what was known of others is dropped.
    // (Or the cell of an exact survey loaded into the table of masks.)
    const ExactKnown* exactForCurrent();
    std::optional<ExactKnown> exactKnown;
    std::optional<ExactKnown> fromSurvey;  // what exactForCurrent last read of a loaded survey
    TForm10* maskTableWindow = nullptr;
    // More starts than this are refused; above `exactAskSeconds` of
    // estimated time the user is asked first.
    std::uint64_t exactMaxStarts = 50'000'000;
    double exactAskSeconds = 10;
    int exactJobs = 0;  // workers of the exact test; 0: the machine's cores
    // How the witness files of a broken mask set the window up; none (and
    // why) when they cannot set up what is in use.
    std::optional<run::WitnessSetup> witnessSetup(const trial::Setup& setup, std::string& why) const;
    // ---- the test's state (Form1State.cpp) ------------------------------------------
    // What the trials since the last Clear entered, kept as they are played, so
    // that File > "Save test state..." writes it as a part that
    // `zoo2d3-cli merge` reads and "Load test state..." goes on from it.
    ui::MenuItem Savetest1{this, "Savetest1", "Save test state...", &File1};
    ui::MenuItem Loadtest1{this, "Loadtest1", "Load test state...", &File1};
    void Savetest1Click();
    void Loadtest1Click();
    // "" when done, else what went wrong.
    std::string saveTestState(const std::string& path);
    std::string loadTestState(const std::string& path);
    struct TestRecord {
        run::Merger earlier;         // the trials up to `folded` (loaded, or saved before)
        long long folded = 0;
        run::RangeBuilder builder{1};  // the trials after those
        engine::TrialSights log;     // one trial's sights
        long long recorded = 0;      // the last trial recorded
        long long hitsAtStart = 0;   // NX when the trial being played started
        std::optional<trial::Setup> setup;  // what the trials were played with
        bool mixed = false;          // a trial played with another setup than the first
        std::uint32_t firstState = 1;  // the generator where trial 1 started
        std::uint32_t nextState = 1; // the generator where the next trial starts
    };
    TestRecord testRecord;
    // Whether the trials are recorded at all (the desktop's window; the
    // headless runner turns it off).
    bool keepsTestState = true;
    // The kernel's trials go in with their first sights only (a scan that
    // skips repeats needs a table of its own, all unseen).
    engine::TrialSights firstSights;
    std::vector<std::uint8_t> firstSightsTable;
    void resetTestRecord();
    // The sights of the trial just entered (in `testRecord.log`) with its hits.
    void recordTrial(long long hits);
    // ---- end of the user's side ------------------------------------------------

private:
    void bindUserSide();      // the user's side: wraps commands, tooltips
    void bindExact();         // the exact test and what its run state depends on
    bool refuseFields(const std::vector<std::pair<ui::Edit*, run::FieldRange>>& fields);
    void buildLayout();
    void bindHandlers();
    void buildRingLayout();   // ring experiments
    void bindRingHandlers();  // ring experiments
    void buildRulesLayout();   // rules
    void bindRulesHandlers();  // rules
    std::string loadRule(const std::string& path);  // "" when read, else what to show
    void examplePresets(int steps, int pen);
    bool acceptRuleName(const std::string& name);
    void buildSquareLayout();   // square lattice
    void bindSquareHandlers();  // square lattice
    void squareFormShow();      // the square lattice's start-up settings
    void buildBatchLayout();   // result files and batches
    void bindBatchHandlers();  // result files and batches
    void buildVideoLayout();   // video frames and the period-6 windows
    void bindVideoHandlers();  // video frames and the period-6 windows
    // One frame of the picture into the next frame file; what went wrong, if anything.
    std::string writeNextFrame();
};

// The instruction text of the main window, line by line.
const std::vector<std::string>& instructionLines();

}  // namespace windows
