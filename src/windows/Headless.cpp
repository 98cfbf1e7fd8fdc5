#include "windows/Headless.h"


namespace windows {

HeadlessApp::HeadlessApp(ui::Canvas* canvas) : model(std::make_unique<model::Model>()) {
    form = std::make_unique<TForm1>(*model, scheduler, host, canvas ? *canvas : nullCanvas);
    about = std::make_unique<TForm2>();
    showInitial = std::make_unique<TForm3>(*model, *form);
    help = std::make_unique<TForm4>();
    form8 = std::make_unique<TForm8>();
    maskTable = std::make_unique<TForm10>();
    squareRca = std::make_unique<TForm15>(*model, *form);
    form16 = std::make_unique<TForm16>();
    form17 = std::make_unique<TForm17>();
    windows = {form.get(), about.get(), showInitial.get(), help.get(), form8.get(), maskTable.get(),
               squareRca.get(), form16.get(), form17.get()};
    for (ui::Form* w : windows)
        if (w != form.get()) w->host = &host;
    form->form2 = about.get();
    form->form10 = maskTable.get();
    form->form3 = showInitial.get();
    form->form15 = squareRca.get();
    form->attachMaskTable(*maskTable);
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

}  // namespace windows
