// Key to pixels: the time from a real key press (XTEST) to the first
// change of a window's pixels on the X server, read back with shared
// memory (XShmGetImage) as fast as it can be. Keys W and BackSpace in
// turn, one every interval, the caret wherever the editor has it. A change
// no wider than a caret (a blink) is not the key's.
//
// usage: key_to_pixels WINDOW-ID KEYS INTERVAL-MS
// prints each key's milliseconds on a line, "timeout" for a key that
// changed nothing within two seconds.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // first that differs to the last.
    int changedWidth(const std::vector<char> &before)
    {
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_x, m_y, AllPlanes);
        const int bytesPerPixel = m_image->bits_per_pixel / 8;
        int left = m_width;
        int right = -1;
        for (int y = 0; y < m_height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * m_image->bytes_per_line;
            const std::size_t rowBytes = static_cast<std::size_t>(m_width) * bytesPerPixel;
            if (std::memcmp(before.data() + row, m_image->data + row, rowBytes) == 0)
                continue;
            for (int x = 0; x < m_width; ++x) {
                const std::size_t at = row + static_cast<std::size_t>(x) * bytesPerPixel;
                if (std::memcmp(before.data() + at, m_image->data + at, bytesPerPixel) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right < left ? 0 : right - left + 1;
    }

private:
    Display *m_display;
    XShmSegmentInfo m_shm{};
    XImage *m_image = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

// Sends the keys and prints how long each took to show.
void measure(Display *display, Window window, int keys, std::chrono::milliseconds interval)
{
    ScreenArea area(display, window);
    const KeyCode typed[] = {XKeysymToKeycode(display, XK_w), XKeysymToKeycode(display, XK_BackSpace)};
    for (int i = 0; i < keys; ++i) {
        const auto sent = Clock::now();
        const std::vector<char> before = area.read();
        const KeyCode key = typed[i % 2];
        const auto pressed = Clock::now();
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        bool shown = false;
        while (Clock::now() - pressed < keyDeadline) {
            if (area.changedWidth(before) > caretWidth) {
                shown = true;
                break;
            }
            std::this_thread::sleep_for(readPause);
        }
        const auto took = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        if (shown)
            std::printf("%.3f\n", took);
        else
            std::printf("timeout\n");
        std::fflush(stdout);
        std::this_thread::sleep_until(sent + interval);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WINDOW-ID KEYS INTERVAL-MS\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const int keys = std::atoi(argv[2]);
    const auto interval = std::chrono::milliseconds(std::atoi(argv[3]));
    Display *display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor) || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "no X server with XTEST and MIT-SHM\n");
        return 1;
    }
    measure(display, window, keys, interval);
    XCloseDisplay(display);
    return 0;
}

