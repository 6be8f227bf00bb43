#include "platform/input/events_file.h"

#include "platform/ax/recording.h"
#include "platform/console.h"
#include "platform/dvd/dvd.h"
#include "platform/host/restart_word.h"
#include "platform/input/controllers.h"
#include "platform/os/buttons.h"
#include "platform/os/exit.h"
#include "platform/os/interrupt.h"
#include "platform/os/quit.h"
#include "platform/tv/tv.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>

namespace console {
namespace {

using Action = std::function<void()>;

constexpr std::string_view blanks = " \t\r";

constexpr std::pair<std::string_view, WPADButton> button_names[] = {
    {"a", WPAD_BUTTON_A},       {"b", WPAD_BUTTON_B},         {"1", WPAD_BUTTON_1},         {"2", WPAD_BUTTON_2},
    {"plus", WPAD_BUTTON_PLUS}, {"minus", WPAD_BUTTON_MINUS}, {"home", WPAD_BUTTON_HOME},   {"up", WPAD_BUTTON_UP},
    {"down", WPAD_BUTTON_DOWN}, {"left", WPAD_BUTTON_LEFT},   {"right", WPAD_BUTTON_RIGHT}, {"c", WPAD_BUTTON_C},
    {"z", WPAD_BUTTON_Z},
};

constexpr std::pair<std::string_view, void (*)()> plain_events[] = {
    {"eject", EjectDisc}, {"insert", InsertDisc}, {"reset", PressReset}, {"power", PressPower}};

constexpr std::string_view once_events[] = {"screenshot", "record", "reset"};

/// Word that a restart leaves in the environment for the program that it runs again: how many of the sorted events
/// have happened, and the host's monotonic clock in microseconds at the time 0 of the events.
constexpr const char* resume_variable = "KESTROVA_EVENTS_RESUME";

/// Takes a line apart word by word, and remembers the first word that was not what it should be.
class Line {
public:
    explicit Line(std::string_view text) : rest(text.substr(0, text.find('#')))
    {
        rest = rest.substr(0, rest.find_last_not_of(blanks) + 1);
        SkipBlanks();
    }

    bool AtEnd() const { return rest.empty(); }
    const std::string& GetError() const { return error; }

    std::string_view Word()
    {
        word = rest.substr(0, rest.find_first_of(blanks));
        rest.remove_prefix(word.size());
        SkipBlanks();
        return word;
    }

    /// Blames the word that was read last.
    void Expected(std::string_view what)
    {
        if (error.empty())
            error = "expected " + std::string(what) + (word.empty() ? "" : ", not '" + std::string(word) + "'");
    }

    template <typename T>
    T Number(T lowest, T highest, std::string_view what)
    {
        Word();
        T value{};
        const char* const end = word.data() + word.size();
        const std::from_chars_result result = std::from_chars(word.data(), end, value);
        if (result.ec != std::errc() || result.ptr != end || !(value >= lowest && value <= highest))
            Expected(what);
        return value;
    }

    int Remote() { return Number(0, WPAD_MAX_CONTROLLERS - 1, "a remote from 0 to 3"); }
    float Axis() { return Number(-1.0f, 1.0f, "a position from -1 to 1"); }

    WPADButton Button()
    {
        Word();
        for (const auto& [name, button] : button_names)
            if (name == word)
                return button;
        Expected("a button");
        return {};
    }

    /// The rest of the line, so that it may hold spaces.
    std::string FileName()
    {
        word = std::exchange(rest, {});
        if (word.empty())
            Expected("a file name");
        return std::string(word);
    }

private:
    void SkipBlanks() { rest.remove_prefix(std::min(rest.find_first_not_of(blanks), rest.size())); }

    std::string_view rest;
    std::string_view word;
    std::string error;
};

Action WriteFile(bool (*write)(const std::string&), std::string path)
{
    return [write, path = std::move(path)] {
        if (!write(path)) {
            std::fprintf(stderr, "kestrova: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            FailAtExit(bad_usage_status);
        }
    };
}

Action ParseAction(std::string_view verb, Line& line)
{
    if (verb == "press" || verb == "release") {
        const int remote = line.Remote();
        const WPADButton button = line.Button();
        return [=, down = verb == "press"] { SetButton(remote, InputSource::EventsFile, button, down); };
    }
    if (verb == "stick" || verb == "point") {
        const int remote = line.Remote();
        const Vec2 position{line.Axis(), line.Axis()};
        if (verb == "point")
            return [=] { SetPointer(remote, position); };
        return [=] { SetStick(remote, InputSource::EventsFile, position); };
    }
    if (verb == "screenshot")
        return WriteFile(SaveScreenshot, line.FileName());
    if (verb == "record")
        return WriteFile(StartRecording, line.FileName());
    for (const auto& [name, happen] : plain_events)
        if (name == verb)
            return happen;
    line.Expected("an event");
    return nullptr;
}

Event::Kind GetKind(std::string_view verb)
{
    if (verb == "power")
        return Event::Kind::Power;
    return std::ranges::find(once_events, verb) != std::end(once_events) ? Event::Kind::Once : Event::Kind::Lasting;
}

Event ParseEvent(Line& line)
{
    const auto time = line.Number<uint32_t>(0, UINT32_MAX, "a time in milliseconds");
    const std::string_view verb = line.Word();
    Event event{OSMillisecondsToTicks(time), ParseAction(verb, line), GetKind(verb)};
    if (!line.Word().empty())
        line.Expected("the end of the line");
    return event;
}

void AwaitNextEvent();
void AwaitNextPower();

std::deque<Event> coming;
size_t event_count = 0;
/// From the time 0 of the events, the first power-on, to that of the clock.
OSTime clock_lag = 0;
/// What the lasting events that had happened before a restart did, to be done again at once.
std::vector<Action> kept;

Alarm next_event([] {
    const Event event = std::move(coming.front());
    coming.pop_front();
    AwaitNextEvent();
    if (event.kind == Event::Kind::Power)
        AwaitNextPower();
    event.happen();
});

/// In one interrupt, so that the game meets only the state that they leave.
Alarm keep([] {
    for (const Action& happen : std::exchange(kept, {}))
        happen();
});

int64_t ReadHostMicroseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

/// How many events a run before a restart had seen happen, of the `count` that there are, and sets `clock_lag`; 0 when
/// there was none. The word is read once. One that no restart of these events leaves is ignored: more events than
/// there are, or a time 0 that is not between the host's and now.
size_t TakeResume(size_t count)
{
    const RestartWord word(resume_variable);
    if (!word.IsGiven())
        return 0;
    const auto resume = word.Read<size_t, int64_t>();
    const int64_t now = ReadHostMicroseconds();
    const auto fits = [&](size_t happened, int64_t origin) {
        return happened <= count && origin >= 0 && origin <= now;
    };
    if (!resume || !std::apply(fits, *resume)) {
        word.SayIgnored();
        return 0;
    }
    const auto [happened, origin] = *resume;
    clock_lag = OSMicrosecondsToTicks(now - origin) - PeekTime();
    return happened;
}

void LeaveResume()
{
    const int64_t origin = ReadHostMicroseconds() - OSTicksToMicroseconds(PeekTime() + clock_lag);
    const std::string note = std::to_string(event_count - coming.size()) + " " + std::to_string(origin);
    setenv(resume_variable, note.c_str(), 1);
}

/// Lets a game that has stopped take the next POWER. Only the POWER that happens moves it.
void AwaitNextPower()
{
    const auto power = std::ranges::find(coming, Event::Kind::Power, &Event::kind);
    SetQuitTime(power == coming.end() ? std::nullopt : std::optional(power->time));
}

/// Has the lasting events of those that happened before a restart happen again at once.
void KeepWhatHappened(std::span<Event> happened)
{
    for (Event& event : happened)
        if (event.kind == Event::Kind::Lasting)
            kept.push_back(std::move(event.happen));
    if (!kept.empty())
        keep.Set(0);
}

void AwaitNextEvent()
{
    if (coming.empty())
        next_event.Cancel();
    else
        next_event.Set(coming.front().time);
}

} // namespace

ParsedEvents ParseEvents(std::string_view text)
{
    ParsedEvents parsed;
    for (int number = 1; !text.empty(); ++number) {
        const size_t length = std::min(text.find('\n'), text.size());
        const std::string_view whole = text.substr(0, length);
        text.remove_prefix(std::min(length + 1, text.size()));
        // A file name would end there, on the host, and every message that quotes the word.
        if (whole.find('\0') != std::string_view::npos)
            return {{}, number, "a line cannot hold a NUL byte"};
        Line line(whole);
        if (line.AtEnd())
            continue;
        parsed.events.push_back(ParseEvent(line));
        if (!line.GetError().empty())
            return {{}, number, line.GetError()};
    }
    return parsed;
}

void PlayEvents(std::vector<Event> events)
{
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    event_count = events.size();
    clock_lag = 0;
    // A restart may come after a power: one at the same time, which the reset goes before, or one that the game turned
    // down. So any count of the events may have happened.
    const auto first_coming = events.begin() + static_cast<ptrdiff_t>(TakeResume(events.size()));
    KeepWhatHappened({events.begin(), first_coming});
    coming.assign(std::make_move_iterator(first_coming), std::make_move_iterator(events.end()));
    for (Event& event : coming)
        event.time = std::max<OSTime>(event.time - clock_lag, 0);
    AwaitNextEvent();
    AwaitNextPower();
    AtPowerOff([] {
        if (IsRestarting())
            LeaveResume();
        coming.clear();
        next_event.Cancel();
        kept.clear();
        keep.Cancel();
        SetQuitTime(std::nullopt);
    });
}

} // namespace console
