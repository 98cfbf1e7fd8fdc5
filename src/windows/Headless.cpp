/*
 * Builds the main window and every secondary window over one model, one scheduler and one headless
 * host, then gives the main window its links to the others. The virtual clock lives in the
 * scheduler: runUntil fires its due timers until a condition holds, so a caller sets up the form,
 * starts a timer and then drives it here.
 */
#include "windows/Headless.h"


namespace windows {

HeadlessApp::HeadlessApp(ui::Canvas* canvas) : model(std::make_unique<model::Model>()) {
    // Without a canvas the form draws on the member null canvas; it is declared before the form,
    // so it already exists here.
    form = std::make_unique<TForm1>(*model, scheduler, host, canvas ? *canvas : nullCanvas);
    about = std::make_unique<TForm2>();
    showInitial = std::make_unique<TForm3>(*model, *form);
    help = std::make_unique<TForm4>();
    form8 = std::make_unique<TForm8>();
    ruleWindow = std::make_unique<TForm6>(*model);
    maskTable = std::make_unique<TForm10>();
    showT6 = std::make_unique<TForm5>(*model);
    improve = std::make_unique<TForm11>(*model);
    videoSettings = std::make_unique<TForm12>(*model);
    maskRca = std::make_unique<TForm13>();
    t6Graph = std::make_unique<TForm14>(*model);
    squareRca = std::make_unique<TForm15>(*model, *form);
    form16 = std::make_unique<TForm16>();
    form17 = std::make_unique<TForm17>();
    windows = {form.get(),      about.get(),   showInitial.get(),   help.get(),    showT6.get(),
               ruleWindow.get(), form8.get(),  maskTable.get(),     improve.get(), videoSettings.get(),
               maskRca.get(),   t6Graph.get(), squareRca.get(),     form16.get(),  form17.get()};
    // The main window got the host through its constructor; the others get it here.
    for (ui::Form* w : windows)
        if (w != form.get()) w->host = &host;
    form->form2 = about.get();
    form->form10 = maskTable.get();
    form->form3 = showInitial.get();
    form->form15 = squareRca.get();
    form->attachMaskTable(*maskTable);
    linkRuleWindows(*form, *ruleWindow, *improve, *maskRca);
    form->form5 = showT6.get();
    form->form12 = videoSettings.get();
    form->form14 = t6Graph.get();
    // With no canvas, fastRunAllowed treats the picture as unseen and allows many steps per tick.
    form->pictureShown = canvas != nullptr;
    // Zero switches off the time budget, so fastTick chains trials only up to trialTarget.
    form->trialChainMs = 0;
    // The command line keeps a test's trials its own way (--save-state); the
    // window's record would cost it the time of every sight.
    form->keepsTestState = false;
}

// The lambdas keep a reference to main, so main must outlive form13.
void HeadlessApp::linkRuleWindows(TForm1& main, TForm6& form6, TForm11& form11, TForm13& form13) {
    main.form6 = &form6;
    main.form11 = &form11;
    main.form13 = &form13;
    form13.borderCircle = [&main] { main.RadioGroup2.setItemIndex(1); };
    form13.readExample = {[&main] { main.Read701Click(); }, [&main] { main.Read7021Click(); },
                          [&main] { main.N7031Click(); }, [&main] { main.Read7041Click(); },
                          [&main] { main.Read7051Click(); }};
}

// A negative maxTicks means no limit. done is checked before each advance, and the result is
// always done() itself, even when the scheduler had nothing left to fire.
bool HeadlessApp::runUntil(const std::function<bool()>& done, long long maxTicks) {
    for (long long k = 0; maxTicks < 0 || k < maxTicks; ++k) {
        if (done()) return true;
        if (!scheduler.advance()) return done();
    }
    return done();
}

}  // namespace windows
