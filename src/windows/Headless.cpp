#include "windows/Headless.h"

#include <cstdlib>

#include "run/DWork.h"

namespace windows {

HeadlessApp::HeadlessApp(ui::Canvas* canvas) : model(std::make_unique<model::Model>()) {
    form = std::make_unique<TForm1>(*model, scheduler, host, canvas ? *canvas : nullCanvas);
    about = std::make_unique<TForm2>();
    help = std::make_unique<TForm4>();
    form8 = std::make_unique<TForm8>();
    maskTable = std::make_unique<TForm10>();
    form16 = std::make_unique<TForm16>();
    form17 = std::make_unique<TForm17>();
    windows = {form.get(), about.get(), help.get(), form8.get(), maskTable.get(), form16.get(), form17.get()};
    for (ui::Form* w : windows)
        if (w != form.get()) w->host = &host;
    form->form2 = about.get();
    form->form10 = maskTable.get();
    form->pictureShown = canvas != nullptr;
    form->trialChainMs = 0;
}

bool HeadlessApp::runUntil(const std::function<bool()>& done, long long maxTicks) {
    for (long long k = 0; maxTicks < 0 || k < maxTicks; ++k) {
        if (done()) return true;
        if (!scheduler.advance()) return done();
    }
    return done();
}

int pointsOfMask(int left, int right) {
    std::array<bool, 6> l{}, r{};
    for (int d = 0; d < 6; ++d) {
        l[d] = (left >> d) & 1;
        r[d] = (right >> d) & 1;
    }
    return static_cast<int>(run::offsetsFromMask(l, r).size());
}

void setMaskCodes(TForm1& form, int left, int right) {
    for (int d = 0; d < 6; ++d) {
        form.leftPanel[d]->setChecked((left >> d) & 1);
        form.rightPanel[d]->setChecked((right >> d) & 1);
    }
}

namespace {
long long labelValue(const ui::Label& l) { return std::atoll(l.caption().c_str()); }
}  // namespace

DWorkResult readPanel(TForm1& f) {
    DWorkResult r;
    r.trials = f.m.testTrialCount;
    r.hits = f.m.testHitCount;
    r.total = labelValue(f.Label156);
    const ui::Label* counts[6] = {&f.Label169, &f.Label170, &f.Label171, &f.Label173, &f.Label174, &f.Label175};
    for (int k = 0; k < 6; ++k) r.valueCounts[k] = labelValue(*counts[k]);
    const ui::Label* us[3] = {&f.Label140, &f.Label157, &f.Label158};
    const ui::Label* ds[3] = {&f.Label165, &f.Label166, &f.Label167};
    for (int k = 0; k < 3; ++k) {
        r.u[k] = labelValue(*us[k]);
        r.d[k] = labelValue(*ds[k]);
    }
    r.delta = labelValue(f.Label58);
    r.k1 = labelValue(f.Label159);
    r.k2 = labelValue(f.Label160);
    r.ambiguities = f.ambiguityBoxes;
    r.stopped = f.ambiguityStopped;
    r.points = f.m.testPointCount;
    for (int k = 0; k < f.m.testPointCount && k < model::kOffsets; ++k) r.offsets.push_back(f.m.testOffsets[k]);
    r.firstWarning = f.firstWarning;
    return r;
}

DWorkResult runDWork(const DWorkOptions& o) {
    HeadlessApp app;
    TForm1& f = *app.form;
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

}  // namespace windows
