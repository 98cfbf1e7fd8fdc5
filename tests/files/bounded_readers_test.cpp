// Every command that reads a file a user hands it refuses a FIFO (it would
// wait for a writer for ever), a device (/dev/zero never ends) and a file
// larger than its format can hold, at once and naming the file. Formats read
// only for their head take a longer file without reading the rest.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "../support/Form1Fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Form1Test;

// Ends the test program when a case outlives its time: a reader that waits on
// a FIFO fails the suite instead of hanging it.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit)
        : thread_([this, what, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "hung for %llds: %s\n", static_cast<long long>(limit.count()), what.c_str());
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

enum class Kind { Fifo, Device, Oversize };
const char* kindName(Kind k) { return k == Kind::Fifo ? "FIFO" : k == Kind::Device ? "/dev/zero" : "over-size file"; }

// `file` made into a FIFO, a link to /dev/zero, or a sparse file of `size` bytes.
void plant(const std::string& file, Kind kind, std::uintmax_t size) {
    fs::create_directories(fs::path(file).parent_path());
    std::error_code ec;
    fs::remove(file, ec);
    if (kind == Kind::Fifo) {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
    }
    if (kind == Kind::Device) fs::create_symlink("/dev/zero", file);
    if (kind == Kind::Oversize) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr) << file;
        std::fclose(f);
        fs::resize_file(file, size);
    }
}

constexpr std::uintmax_t kThreeGb = std::uintmax_t{3} << 30;

struct Case {
    const char* command;
    std::string file;         // as the status bar names it
    std::uintmax_t tooLarge;  // one byte past the format's bound; 0: only its head is read
    std::function<void(windows::HeadlessApp&)> run;
};

class BoundedReaders : public Form1Test {};

TEST_F(BoundedReaders, EveryReaderRefusesAFifoADeviceAndAnOversizeFileAtOnce) {
    const Case cases[] = {
        {"CTE UU", "data/UU_XX.dat", 9600001, [](windows::HeadlessApp& a) { a.form->CTEUU1.click(); }},
        {"Re NAK", "aT1d/aBLx0.dat", 19601, [](windows::HeadlessApp& a) { a.form->Button78.click(); }},
        {"Read cR", "aT1d/aRIVE.dat", 2000ull * 4 * 70 * 70 + 1, [](windows::HeadlessApp& a) { a.form->Button77.click(); }},
        // A 512 x 512 frame: 512 rows of 1536 bytes and 64 KiB for the headers.
        {"READ FROM FILE", "data/1_1.BMP", 65536 + 512 * 1536 + 1, [](windows::HeadlessApp& a) { a.form->READFROMFILE1.click(); }},
        {"Write Qhist (n=8)", "8r50/8r.dat", 65536ull * 17 * 16 + 1, [](windows::HeadlessApp& a) { a.form->WriteQhist1.click(); }},
        {"Read points", "8r50/8r.dat", 65536ull * 17 * 16 + 1, [](windows::HeadlessApp& a) { a.squareRca->Button3.click(); }},
        {"cte obr", "obr/e0.dat", 0, [](windows::HeadlessApp& a) { a.form->cteobr1.click(); }},
        {"5d 1/2", "CA/ca_REG5.dat", 0, [](windows::HeadlessApp& a) { a.form->N5d121.click(); }},
        {"Read Exr.dat", "examp/Exr.dat", 0, [](windows::HeadlessApp& a) { a.form->Readrandom1.click(); }},
        {"Read mask", "MA/mafin.dat", 0, [](windows::HeadlessApp& a) { a.form->Readmask1.click(); }},
        {"T2 os", "!EXPO/T2_os.rca", 0, [](windows::HeadlessApp& a) { a.form->T2os1.click(); }},
        {"Read square", "CA/ca.dat", 0, [](windows::HeadlessApp& a) { a.form->ReadCA1.click(); }},
    };
    for (const Case& c : cases)
        for (const Kind kind : {Kind::Fifo, Kind::Device, Kind::Oversize}) {
            const std::string what = std::string(c.command) + " on a " + kindName(kind) + " " + c.file;
            SCOPED_TRACE(what);
            plant(c.file, kind, c.tooLarge ? c.tooLarge : kThreeGb);
            f.StatusBar1.setSimpleText("");
            {
                const Watchdog guard(what, std::chrono::seconds(20));
                c.run(app);
            }
            const std::string said = f.StatusBar1.simpleText();
            if (kind == Kind::Oversize && !c.tooLarge) {
                // Only the head is read (zeros, which the command may still refuse for what they hold).
                EXPECT_EQ(said.find("larger than"), std::string::npos) << said;
                EXPECT_EQ(said.find("regular file"), std::string::npos) << said;
            } else {
                EXPECT_NE(said.find(c.file), std::string::npos) << said;
                EXPECT_NE(said.find(kind == Kind::Oversize ? "larger than such a file can be" : "regular file"),
                          std::string::npos)
                    << said;
            }
            std::error_code ec;
            fs::remove(c.file, ec);
        }
}

}  // namespace
