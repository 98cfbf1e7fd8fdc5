#include "cli/DWork.h"

#include <cstdio>

#include "run/DWork.h"
#include "windows/Headless.h"

namespace cli {

int pointsOfMask(int left, int right) {
    std::array<bool, 6> l{}, r{};
    for (int d = 0; d < 6; ++d) {
        l[d] = (left >> d) & 1;
        r[d] = (right >> d) & 1;
    }
    return static_cast<int>(run::offsetsFromMask(l, r).size());
}

void setMaskCodes(windows::TForm1& form, int left, int right) {
    for (int d = 0; d < 6; ++d) {
        form.leftPanel[d]->setChecked((left >> d) & 1);
        form.rightPanel[d]->setChecked((right >> d) & 1);
    }
}

DWorkResult readPanel(windows::TForm1& f) {
    DWorkResult r;
    r.trials = f.m.testTrialCount;
    r.hits = f.m.testHitCount;
    const engine::Evaluation& e = f.evaluation.table;
    r.total = e.total;
    for (int k = 0; k < 6; ++k) r.valueCounts[k] = e.counts[k];
    for (int k = 0; k < 3; ++k) {
        r.u[k] = e.u[k];
        r.d[k] = e.d[k];
    }
    r.delta = e.delta;
    r.k1 = e.k1;
    r.k2 = e.k2;
    r.ambiguities = f.ambiguityBoxes;
    r.stopped = f.ambiguityStopped;
    r.points = f.m.testPointCount;
    for (int k = 0; k < f.m.testPointCount && k < model::kOffsets; ++k) r.offsets.push_back(f.m.testOffsets[k]);
    r.firstWarning = f.firstWarning;
    if (f.firstAmbiguity) {
        r.ambiguityTrial = f.firstAmbiguity->trial;
        r.ambiguityRow = f.firstAmbiguity->row;
        r.ambiguityCell = f.firstAmbiguity->cell;
    }
    return r;
}

DWorkResult runDWork(const DWorkOptions& o) {
    windows::HeadlessApp app;
    windows::TForm1& f = *app.form;
    f.keepsReplayFile = false;
    if (o.oneStepPerTick) f.pictureShown = true;
    if (o.stopAtAmbiguity) app.host.answer = ui::Host::Answer::Stop;
    f.maxPointsFromMask = o.maxPoints;
    long long checkpointCount = -1;
    if (o.checkpoint > 0)
        f.onTrialFinished = [&] {
            if (f.finishedTrials == o.checkpoint) checkpointCount = f.m.testValueCounts[0];
        };
    f.show();
    setMaskCodes(f, o.left, o.right);
    if (o.lengthBase) f.Edit45.setText(std::to_string(*o.lengthBase));
    if (o.lengthSpan) f.Edit46.setText(std::to_string(*o.lengthSpan));
    if (o.bSpan) f.Edit47.setText(std::to_string(*o.bSpan));
    if (o.historyLimit) f.Edit48.setText(std::to_string(*o.historyLimit));
    if (o.points == 0) f.Button129.click();
    else f.RadioGroup15.setItemIndex(o.points - 3);
    f.Button125.click();
    long long lastShown = -1;
    app.runUntil([&] {
        if (o.progress && f.finishedTrials != lastShown && (f.finishedTrials % 1000 == 0)) {
            lastShown = f.finishedTrials;
            o.progress(f.finishedTrials, o.trials);
        }
        return f.finishedTrials >= o.trials || f.ambiguityStopped;
    });
    DWorkResult r = readPanel(f);
    r.checkpointCount = checkpointCount;
    return r;
}

namespace {
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') { out += '\\'; out += c; }
        else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else out += c;
    }
    return out + "\"";
}

template <typename T>
std::string jsonArray(const T& values) {
    std::string out = "[";
    bool first = true;
    for (auto v : values) {
        if (!first) out += ", ";
        out += std::to_string(v);
        first = false;
    }
    return out + "]";
}
}  // namespace

std::string toJson(const DWorkResult& r) {
    std::string s = "{";
    s += "\"trials\": " + std::to_string(r.trials);
    s += ", \"hits\": " + std::to_string(r.hits);
    s += ", \"total\": " + std::to_string(r.total);
    s += ", \"valueCounts\": " + jsonArray(r.valueCounts);
    s += ", \"U\": " + jsonArray(r.u);
    s += ", \"ambiguities\": " + std::to_string(r.ambiguities);
    s += ", \"stopped\": " + std::string(r.stopped ? "true" : "false");
    s += ", \"points\": " + std::to_string(r.points);
    s += ", \"offsets\": " + jsonArray(r.offsets);
    s += ", \"firstWarning\": " + (r.firstWarning.empty() ? std::string("null") : jsonString(r.firstWarning));
    return s + "}";
}

}  // namespace cli
