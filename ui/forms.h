#pragma once
// The program's three windows, each created once (Form1 at start-up, the others on their first
// use) and reached by name from any handler.

#include <memory>

namespace harmcalc::ui {

class MainWindow;
class SingleEndedWindow;
class PushPullWindow;

// Owns the windows for the life of the program. One exists at a time; tests make a fresh one
// for each case.
class Program {
  public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] static Program& Current();

    MainWindow& Form1();
    SingleEndedWindow& Form2();
    PushPullWindow& Form3();

    // Whether a window has been created, without creating it.
    [[nodiscard]] bool HasForm2() const { return form2_ != nullptr; }
    [[nodiscard]] bool HasForm3() const { return form3_ != nullptr; }

  private:
    std::unique_ptr<MainWindow> form1_;
    std::unique_ptr<SingleEndedWindow> form2_;
    std::unique_ptr<PushPullWindow> form3_;
};

inline MainWindow& Form1() {
    return Program::Current().Form1();
}
inline SingleEndedWindow& Form2() {
    return Program::Current().Form2();
}
inline PushPullWindow& Form3() {
    return Program::Current().Form3();
}

// The toolkit's start-up: creates and shows Form1, then runs the event loop until End.
int StartUp(int argc, char* argv[]);

}  // namespace harmcalc::ui
