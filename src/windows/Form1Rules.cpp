// Rule files, the freeze-mask file, the rule windows and the improvement loop.
#include <limits>

#include "engine/Ring.h"
#include "files/Missing.h"
#include "files/RuleFile.h"
#include "windows/TForm1.h"

namespace windows {

namespace {
std::string num(long long v) { return std::to_string(v); }

// The rule entry a trial changes: the entries are tried round and round.
std::int32_t improveEntry(std::int32_t ntimpr) {
    const std::int32_t e = ntimpr % 1125;
    return e < 0 ? e + 1125 : e;
}
}  // namespace

// ---- layout and binding ------------------------------------------------------------
// Everything here is hidden in the delivered layout.

void TForm1::buildRulesLayout() {
    // "sd" (RadioGroup1), which the rule commands set, belongs to the square lattice's block.
    Button45.at(1136, 484, 100, 25);
    Button52.at(1240, 484, 100, 25);
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Button45, &Button52, &ReadRCA1, &EXPO1, &IMPROVE1})
        c->setVisible(false);
}

void TForm1::bindRulesHandlers() {
    ReadRCA1.onClick = [this] { ReadRCA1Click(); };
    WriteRCA1.onClick = [this] { WriteRCA1Click(); };
    Readrandom1.onClick = [this] { Readrandom1Click(); };
    Writerandom1.onClick = [this] { Writerandom1Click(); };
    Readmask1.onClick = [this] { Readmask1Click(); };
    Writemask1.onClick = [this] { Writemask1Click(); };
    T2os1.onClick = [this] { T2os1Click(); };
    T2IMP1.onClick = [this] { T2IMP1Click(); };
    T3os1.onClick = [this] { T3os1Click(); };
    Begon1.onClick = [this] { Begon1Click(); };
    DO1.onClick = [this] { DO1Click(); };
    ShowIMPROOVE1.onClick = [this] { ShowIMPROOVE1Click(); };
    Button45.onClick = [this] { Button45Click(); };
    Button52.onClick = [this] { Button52Click(); };
    Timer5.onTimer = [this] { Timer5Timer(); };
}

// ---- start-up and the windows ------------------------------------------------------

void TForm1::rulesFormShow() {
    m.columnWeight.fill(0.21);
    m.rowWeight.fill(0.21);
    if (auto* f6 = dynamic_cast<ui::RadioGroup*>(form6 ? form6->find("RadioGroup1") : nullptr)) f6->setItemIndex(0);
    if (form13) {
        for (int k = 1; k <= 14; ++k)
            if (auto* b = dynamic_cast<ui::CheckBox*>(form13->find("CheckBox" + num(k))))
                b->setChecked(k <= 8 || k == 11);
    }
}

void TForm1::ShowCA1Click() {
    if (form6) host->showModal(*form6);
}

void TForm1::ShowMaskRca() {
    if (form13) host->showModal(*form13);
}

void TForm1::ShowIMPROOVE1Click() {
    if (form11) host->showModal(*form11);
}

// ---- rule files ------------------------------------------------------------------------

bool TForm1::acceptRuleName(const std::string& name) {
    // The name buffer holds 79 characters; a longer name would become another file.
    if (name.size() <= files::kMaxNameChars) return true;
    host->messageBox("Rule file", "The file name is longer than 79 characters: " + name, false);
    return false;
}

// A file that is missing or short changes nothing of the rule; the text that
// names it is shown once the command's presets, start and redraw are done.
std::string TForm1::loadRule(const std::string& path) {
    return files::describe(files::readRule(path, m.rcaRule, m.rcaMask), path);
}

void TForm1::ReadRCA1Click() {
    const std::string name = host->openFileName("RCA (*.dat)|*.dat");
    if (name.empty() || !acceptRuleName(name)) return;
    ruleFileName = name;
    const std::string failed = loadRule(name);
    RadioGroup1.setItemIndex(5);
    RadioGroup2.setItemIndex(0);
    Button3Click();
    if (!failed.empty()) StatusBar1.setSimpleText(failed);
}

void TForm1::WriteRCA1Click() {
    const std::string name = host->saveFileName("*.dat|");
    if (name.empty() || !acceptRuleName(name)) return;
    ruleFileName = name;
    if (!files::writeRule(name, m.rcaRule, m.rcaMask)) StatusBar1.setSimpleText(files::cannotWrite(name));
}

void TForm1::Readrandom1Click() {
    const std::string failed = loadRule(files::kExampleRule);
    Button3Click();
    if (!failed.empty()) StatusBar1.setSimpleText(failed);
}

void TForm1::Writerandom1Click() {
    if (!files::writeRule(files::kExampleRule, m.rcaRule, m.rcaMask))
        StatusBar1.setSimpleText(files::cannotWrite(files::kExampleRule));
}

void TForm1::examplePresets(int steps, int pen) {
    m.stepsPerRun = steps;
    Edit2.setText(num(steps));
    UpDown1.setPosition(steps);
    m.penC = pen;
    Edit3.setText(num(pen));
    UpDown3.setPosition(pen);
    RadioGroup1.setItemIndex(5);
    RadioGroup2.setItemIndex(0);
}

void TForm1::T2os1Click() {
    const std::string failed = loadRule("!EXPO/T2_os.rca");
    examplePresets(4, 2);
    Button58Click();
    Button3Click();
    if (!failed.empty()) StatusBar1.setSimpleText(failed);
}

void TForm1::T2IMP1Click() {
    const std::string failed = loadRule("!EXPO/T2_IMP.rca");
    examplePresets(2, 2);
    Button58Click();
    Button3Click();
    if (!failed.empty()) StatusBar1.setSimpleText(failed);
}

void TForm1::T3os1Click() {
    const std::string failed = loadRule("!EXPO/T3_os.rca");
    examplePresets(3, 2);
    Button58Click();
    Button3Click();
    if (!failed.empty()) StatusBar1.setSimpleText(failed);
}

void TForm1::Readmask1Click() {
    const files::ReadStatus s = files::readMask(files::kMaskFile, m.squareRows, m.squareCols, m.freezeMask);
    if (s != files::ReadStatus::Ok) {
        StatusBar1.setSimpleText(files::describe(s, files::kMaskFile));
        return;
    }
    Button3Click();
}

void TForm1::Writemask1Click() {
    // The mask is cleared only once it is safely stored.
    if (!files::writeMask(files::kMaskFile, m.squareRows, m.squareCols, m.freezeMask)) {
        StatusBar1.setSimpleText(files::cannotWrite(files::kMaskFile));
        return;
    }
    for (int i = 0; i < m.squareRows; ++i)
        for (int j = 0; j < m.squareCols; ++j) m.freezeMask[static_cast<std::size_t>(i + j)] = 0;
}

// ---- the improvement loop ------------------------------------------------------------

void TForm1::Button45Click() {
    if (m.improveAccepted == 0) {
        engine::toggleRcaRule(m, improveEntry(m.NTimpr));
        return;
    }
    if (m.improveFileCount < 0 || m.improveFileCount >= model::kImproveList) {
        StatusBar1.setSimpleText("The improvement list is full");
        return;
    }
    // A file that cannot be written is reported; the lists still record the
    // kept trial, which the rule in memory holds.
    const std::string name = files::improveFileName(m.improveFileCount);
    if (!files::writeRule(name, m.rcaRule, m.rcaMask)) StatusBar1.setSimpleText(files::cannotWrite(files::hostPath(name)));
    const auto k = static_cast<std::size_t>(m.improveFileCount);
    m.improveTrialList[k] = m.NTimpr;
    m.improveVcritList[k] = m.Vcrit;
    ++m.improveFileCount;
}

void TForm1::Button52Click() {
    // Without its file the base rule is the rule in memory; the presets still apply.
    const std::string failed = loadRule(files::kImproveBase);
    m.stepsPerRun = 1;
    Edit2.setText("1");
    UpDown1.setPosition(1);
    m.penC = 1;
    Edit3.setText("1");
    UpDown3.setPosition(1);
    RadioGroup1.setItemIndex(5);
    RadioGroup2.setItemIndex(0);
    Button3Click();
    Button33Click();
    if (!failed.empty()) StatusBar1.setSimpleText(failed);
}

void TForm1::Begon1Click() {
    // "Begin" also ends a loop that is running. Its own run, the base rule
    // from "Center", is the baseline a trial must outlast.
    m.improveRunning = 0;
    Timer5.setEnabled(false);
    m.improveTrialList.fill(0);
    m.improveVcritList.fill(0);
    m.improveFileCount = 0;
    Center1Click();
    Button52Click();
    m.Vcrit = 0;
    m.improveBaseline = -1;
    m.improveTrials = 0;
    m.improveTrialsSinceKept = 0;
    m.improveAccepted = 0;
    m.improveRunning = 3;
    m.stepsPerRun = 1;
    Timer1.setEnabled(true);
}

void TForm1::DO1Click() {
    m.improveFileCount = 1;
    m.NTimpr = m.improveStart;
    Button52Click();
    // The baseline "Begin" measured holds for the base rule reloaded here;
    // without one the loop's first tick measures it.
    m.Vcrit = m.improveBaseline >= 0 ? m.improveBaseline : 0;
    m.improveTrials = 0;
    m.improveTrialsSinceKept = 0;
    m.improveAccepted = 0;
    m.improveRunning = 1;
    Timer1.setEnabled(false);
    Timer5.setEnabled(true);
}

void TForm1::Timer5Timer() {
    Timer5.setEnabled(false);
    if (m.improveRunning != 1) return;
    Button8Click();
    StatusBar1.setSimpleText("  Vcrit= " + num(m.Vcrit) + "  NTimpr= " + num(m.NTimpr));
    Center1Click();
    if (m.improveBaseline < 0) {
        // The base rule's own run first: no trial is judged without it.
        m.improveRunning = 4;
        Timer1.setEnabled(true);
        return;
    }
    // The first trial tries the start entry itself, each later one the next.
    // (A typed start can be the largest int: the count then goes on from the
    // same entry's smallest equivalent, as only NTimpr mod 1125 is toggled.)
    if (m.improveTrials > 0)
        m.NTimpr = m.NTimpr == std::numeric_limits<std::int32_t>::max()
                       ? std::numeric_limits<std::int32_t>::max() % 1125 + 1
                       : m.NTimpr + 1;
    engine::toggleRcaRule(m, improveEntry(m.NTimpr));
    ++m.improveTrials;
    ++m.improveTrialsSinceKept;
    m.improveAccepted = 0;
    m.improveRunning = 2;
    Timer1.setEnabled(true);
}

void TForm1::improveRunClosed(std::int32_t runLength) {
    const std::int32_t length = runLength < 0 ? -runLength : runLength;
    if (m.improveRunning != 2) {
        // The base rule's run: the baseline. After "Begin" the loop stays idle.
        m.improveBaseline = length;
        m.Vcrit = length;
        m.improveRunning = m.improveRunning == 4 ? 1 : 0;
        if (m.improveRunning == 1) Timer5.setEnabled(true);
        return;
    }
    // A trial is kept when its run lasts longer than the best run so far;
    // otherwise "impr zapis 45" takes the changed entry back.
    m.improveAccepted = length > m.Vcrit ? 1 : 0;
    if (m.improveAccepted) {
        m.Vcrit = length;
        m.improveTrialsSinceKept = 0;
    }
    Button45Click();
    // Once a whole round of entries since the last kept trial has kept
    // nothing, every entry was tried against the best rule so far.
    const bool more = m.improveTrialsSinceKept < 1125 && m.improveFileCount < model::kImproveList;
    m.improveRunning = more ? 1 : 0;
    if (more) Timer5.setEnabled(true);
}

}  // namespace windows
