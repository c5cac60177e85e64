// Key to pixels: the time from a real key press (XTEST) to the first
// change of a window's pixels on the X server, read back with shared
// memory (XShmGetImage) as fast as it can be. Keys W and BackSpace in
// turn, one every interval, the caret wherever the editor has it. A change
// no wider than a caret (a blink) is not the key's.
//
// usage: key_to_pixels WINDOW-ID KEYS INTERVAL-MS
// prints each key's milliseconds on a line, "timeout" for a key that
// changed nothing within two seconds.
//
// usage: key_to_pixels WINDOW-ID KEYS INTERVAL-MS damage
// the same keys, each timed to the first drawing into the window wider
// than a caret, as the X server reports it (DAMAGE): nothing reads the
// screen, so the server and the CPUs are the editor's alone.
//
// usage: key_to_pixels WINDOW-ID wrap-then-key TOP PID
// word wrap switched with Alt+O W and the key W typed right after, all sent
// at once: prints the milliseconds until the window first and last changed
// below TOP pixels and left of its scroll bar (the text, not the labels,
// which count the rows while they are measured behind), once it has stood
// still for a second and the editor (process PID) has been idle for half a
// second: the rows an editor measures behind may move the text shown
// ("timeout" after 60 s).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int caretWidth = 3; // wider changes are text
constexpr auto keyDeadline = std::chrono::seconds(2);
// Between reads: each read has the X server copy the window, which would
// otherwise keep it from drawing what the editor sends it.
constexpr auto readPause = std::chrono::microseconds(250);

// The window's area of the screen, read into shared memory.
class ScreenArea
{
public:
    ScreenArea(Display *display, Window window) : m_display(display)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &m_x, &m_y, &child);
        m_width = attributes.width;
        m_height = attributes.height;
        m_image = XShmCreateImage(display, DefaultVisual(display, DefaultScreen(display)),
                                  DefaultDepth(display, DefaultScreen(display)), ZPixmap, nullptr, &m_shm, m_width,
                                  m_height);
        m_shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * m_height,
                             IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char *>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        XShmAttach(display, &m_shm);
        shmctl(m_shm.shmid, IPC_RMID, nullptr); // gone once both sides let go
    }
    ~ScreenArea()
    {
        XShmDetach(m_display, &m_shm);
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
    }
    ScreenArea(const ScreenArea &) = delete;
    ScreenArea &operator=(const ScreenArea &) = delete;

    std::vector<char> read()
    {
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_x, m_y, AllPlanes);
        return {m_image->data, m_image->data + static_cast<std::size_t>(m_image->bytes_per_line) * m_height};
    }

    // The width of what differs between two reads: the columns from the
    // first that differs to the last, of the first `columns` (all), in the
    // rows from `top` on.
    int changedWidth(const std::vector<char> &before, int columns = -1, int top = 0)
    {
        const int width = columns < 0 ? m_width : std::min(columns, m_width);
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_x, m_y, AllPlanes);
        const int bytesPerPixel = m_image->bits_per_pixel / 8;
        int left = width;
        int right = -1;
        for (int y = top; y < m_height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * m_image->bytes_per_line;
            const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
            if (std::memcmp(before.data() + row, m_image->data + row, rowBytes) == 0)
                continue;
            for (int x = 0; x < width; ++x) {
                const std::size_t at = row + static_cast<std::size_t>(x) * bytesPerPixel;
                if (std::memcmp(before.data() + at, m_image->data + at, bytesPerPixel) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right < left ? 0 : right - left + 1;
    }

    int width() const { return m_width; }

private:
    Display *m_display;
    XShmSegmentInfo m_shm{};
    XImage *m_image = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

// Sends the keys and prints how long each took to show. `watchKey` is
// called before each key is sent and returns what waits, until a deadline,
// for the key's change: true once it is seen.
template <class WatchKey>
void typeKeys(Display *display, int keys, std::chrono::milliseconds interval, WatchKey watchKey)
{
    const KeyCode typed[] = {XKeysymToKeycode(display, XK_w), XKeysymToKeycode(display, XK_BackSpace)};
    for (int i = 0; i < keys; ++i) {
        const auto sent = Clock::now();
        auto shownBy = watchKey();
        const KeyCode key = typed[i % 2];
        const auto pressed = Clock::now();
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        if (shownBy(pressed + keyDeadline))
            std::printf("%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        else
            std::printf("timeout\n");
        std::fflush(stdout);
        std::this_thread::sleep_until(sent + interval);
    }
}

// Each key timed to the first change of the window's pixels.
void measure(Display *display, Window window, int keys, std::chrono::milliseconds interval)
{
    ScreenArea area(display, window);
    typeKeys(display, keys, interval, [&area] {
        return [&area, before = area.read()](Clock::time_point deadline) {
            while (Clock::now() < deadline) {
                if (area.changedWidth(before) > caretWidth)
                    return true;
                std::this_thread::sleep_for(readPause);
            }
            return false;
        };
    });
}

void press(Display *display, KeySym symbol, bool down)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
}

// The CPU time a process has used, in clock ticks; -1 once it is gone.
long long cpuTicks(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The fields after the command's name, which may hold spaces: state is
    // the 3rd, user and system time the 14th and 15th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            ticks += std::stoll(field);
    }
    return ticks;
}

// See the usage above. The scroll bar is left out: it moves while an
// editor measures the rows behind.
void wrapThenKey(Display *display, Window window, int top, long editor)
{
    constexpr int scrollBarRoom = 40;
    constexpr auto stillFor = std::chrono::seconds(1);
    constexpr auto idleFor = std::chrono::milliseconds(500);
    constexpr auto deadline = std::chrono::seconds(60);
    ScreenArea area(display, window);
    const int columns = area.width() - scrollBarRoom;
    std::vector<char> last = area.read();
    const auto sent = Clock::now();
    press(display, XK_Alt_L, true);
    press(display, XK_o, true);
    press(display, XK_o, false);
    press(display, XK_Alt_L, false);
    for (const KeySym key : {XK_w, XK_w}) {
        press(display, key, true);
        press(display, key, false);
    }
    XFlush(display);
    std::optional<Clock::time_point> first;
    auto changed = sent;
    long long ticks = cpuTicks(editor);
    auto busy = sent;
    while (Clock::now() - changed < stillFor || Clock::now() - busy < idleFor) {
        if (Clock::now() - sent > deadline) {
            std::printf("timeout\n");
            return;
        }
        if (area.changedWidth(last, columns, top) > caretWidth) {
            changed = Clock::now();
            first = first.value_or(changed);
            last = area.read();
        }
        if (const long long now = cpuTicks(editor); now != ticks) {
            ticks = now;
            busy = Clock::now();
        }
        std::this_thread::sleep_for(readPause);
    }
    const auto since = [sent](Clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at - sent).count();
    };
    std::printf("%.3f %.3f\n", since(first.value_or(sent)), since(changed));
}

// The drawing into a window, as the X server reports it.
class DrawingWatch
{
public:
    DrawingWatch(Display *display, Window window, int eventBase)
        : m_display(display), m_eventBase(eventBase),
          m_damage(XDamageCreate(display, window, XDamageReportRawRectangles))
    {
        XSync(display, False);
    }
    ~DrawingWatch() { XDamageDestroy(m_display, m_damage); }
    DrawingWatch(const DrawingWatch &) = delete;
    DrawingWatch &operator=(const DrawingWatch &) = delete;

    // Forgets what was drawn so far.
    void drain()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // Waits until something wider than a caret is drawn, or the deadline.
    bool waitForDrawing(Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != m_eventBase + XDamageNotify)
                    continue;
                if (reinterpret_cast<const XDamageNotifyEvent &>(event).area.width > caretWidth)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(std::max<std::int64_t>(1, left.count())));
        }
        return false;
    }

private:
    Display *m_display;
    int m_eventBase;
    Damage m_damage;
};

// Each key timed to the first drawing the X server reports.
void measureDrawing(Display *display, Window window, int eventBase, int keys, std::chrono::milliseconds interval)
{
    DrawingWatch watch(display, window, eventBase);
    typeKeys(display, keys, interval, [&watch] {
        watch.drain();
        return [&watch](Clock::time_point deadline) { return watch.waitForDrawing(deadline); };
    });
}

} // namespace

int main(int argc, char **argv)
{
    const bool wrapMode = argc == 5 && std::string(argv[2]) == "wrap-then-key";
    const bool damageMode = argc == 5 && std::string(argv[4]) == "damage";
    if (argc != 4 && !damageMode && !wrapMode) {
        std::fprintf(stderr, "usage: %s WINDOW-ID KEYS INTERVAL-MS [damage] | WINDOW-ID wrap-then-key TOP PID\n",
                     argv[0]);
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    Display *display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor) || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "no X server with XTEST and MIT-SHM\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (damageMode && !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "no X server with DAMAGE\n");
        return 1;
    }
    if (damageMode)
        measureDrawing(display, window, damageEvent, std::atoi(argv[2]), std::chrono::milliseconds(std::atoi(argv[3])));
    else if (wrapMode)
        wrapThenKey(display, window, std::atoi(argv[3]), std::atol(argv[4]));
    else
        measure(display, window, std::atoi(argv[2]), std::chrono::milliseconds(std::atoi(argv[3])));
    XCloseDisplay(display);
    return 0;
}

