#include "windows/Headless.h"


namespace windows {

HeadlessApp::HeadlessApp(ui::Canvas* canvas) : model(std::make_unique<model::Model>()) {
    form = std::make_unique<TForm1>(*model, scheduler, host, canvas ? *canvas : nullCanvas);
    about = std::make_unique<TForm2>();
    maskTable = std::make_unique<TForm10>();
    about->host = maskTable->host = &host;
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

}  // namespace windows
