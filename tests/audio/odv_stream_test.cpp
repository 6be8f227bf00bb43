/*
 * Runs Ogg Vorbis files made in memory through a stream and examines what it hands to its outputs.
 * The audio sink keeps the decoded bytes, and its capacity decides how far the stream runs ahead:
 * with no limit Open decodes a file to its end, while a small limit makes it stop early and stay
 * in Playing. Open in the fixture closes the stream before it replaces the file, so one test can
 * go through many files.
 */
#include "audio/stream/odv_stream.h"

#include "support/audio/sound_checks.h"
#include "support/audio/sound_files.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/memory_files.h"

#include <random>

namespace {

using State = nMediaStream::State;
using StreamType = oDV_Demuxer::StreamType;

struct AudioSink final : oDV_AudioOutput {
    bool Init() override { return true; }
    void Uninit() override {}
    bool SetFormat(const oDV_AudioFormat&) override { return true; }
    void CacheFrame(const std::uint8_t* data, unsigned size, unsigned) override { bytes.append(data, data + size); }
    bool CacheIsFull() const override { return bytes.size() >= capacity; }
    bool CacheIsEmpty() const override { return bytes.empty(); }
    void EmptyCache() override { bytes.clear(); }
    bool Present() override { return true; }
    // On a gapless close this answer decides whether the cached sound is kept.
    bool InvalidateCacheTimestamp() override { return can_go_on; }

    StereoSound Take() { return StereoSound::FromBytes(std::exchange(bytes, {})); }

    std::string bytes;
    size_t capacity = SIZE_MAX;
    bool can_go_on = false;
};

struct VideoSink final : oDV_VideoOutput {
    // Full at all times, so no video has to be decoded and the frame count shows the pacing alone.
    bool CacheIsFull() const override { return true; }
    void Present() override { ++frames; }
    void EmptyCache() override {}
    bool SupportsGapless() const override { return true; }

    int frames = 0;
};

class MediaStream : public testing::Test {
protected:
    bool Open(const std::string& file)
    {
        stream.Close();
        files.Put("a.ogg", file);
        return stream.Open("a.ogg", false);
    }

    /// Where in `music` the stream goes on after a seek; the size of `music` when that is nowhere.
    std::int64_t SeekAndLocate(int milliseconds, const Samples& music)
    {
        // 8000 bytes are 2000 stereo samples, a piece long enough to look up in the music. The
        // limit stays set, so a caller that opens another file has to lift it first.
        sink.capacity = 8000;
        sink.EmptyCache();
        stream.Seek(milliseconds);
        stream.Update(1);
        const Samples heard = sink.Take().left;
        return std::search(music.begin(), music.end(), heard.begin(), heard.end()) - music.begin();
    }

    MemoryFiles files;
    AudioSink sink;
    oDV_Stream stream{nullptr, &sink};
};

TEST_F(MediaStream, SeeksLandJustAfterTheirTargetOrRewind)
{
    // At the lowest quality pages are at their longest. Past 134 s, rate times milliseconds needs over 32 bits.
    for (const auto& [seconds, quality] : {std::pair{140, -1}, {10, 10}}) {
        ASSERT_TRUE(Open(EncodeOgg(Music(size_t{32'000} * seconds, 1), 1, quality)));
        EXPECT_EQ(stream.GetState(), State::Ended);
        const Samples music = sink.Take().left;

        for (int milliseconds = seconds * 1000 - 400; milliseconds > 32; milliseconds = milliseconds * 7 / 8) {
            // A millisecond is 32 samples: a seek to 1000 ms may land on samples 32,000 to 36,096,
            // but not before its target.
            const std::int64_t late = SeekAndLocate(milliseconds, music) - std::int64_t{32} * milliseconds;
            EXPECT_GE(late, 0) << milliseconds;
            EXPECT_LE(late, 4096) << milliseconds;
        }
        // Times at the very start, below zero or past the end all rewind, and the stream goes on
        // playing instead of ending.
        for (const int milliseconds : {0, 31, -5000, seconds * 1000 + 1, INT32_MAX, INT32_MIN}) {
            EXPECT_EQ(SeekAndLocate(milliseconds, music), 0) << milliseconds;
            EXPECT_EQ(stream.GetState(), State::Playing);
        }
        sink.capacity = SIZE_MAX;
    }
}

TEST_F(MediaStream, FoldsSurroundSoundToStereo)
{
    // A WAV file has its centre third; only that and the left channel sound.
    const Samples tone = Sine(500, 8000, 8000);
    Samples surround;
    for (const std::int16_t sample : tone)
        surround.insert(surround.end(), {sample, 0, sample});
    ASSERT_TRUE(Open(EncodeOgg(surround, 3, 10, 48'000)));
    EXPECT_EQ(stream.audio_format.sample_rate, 48'000);
    EXPECT_FALSE(stream.audio_format.stereo);

    // The centre goes to both sides at full strength: left is 8000 + 8000 = 16,000 and right is 0
    // + 8000.
    const StereoSound heard = sink.Take();
    EXPECT_TRUE(SoundsLike(heard.left, Sine(500, 8000, 16'000), 500));
    EXPECT_TRUE(SoundsLike(heard.right, tone, 500));
}

TEST_F(MediaStream, CutAndDamagedFilesAreRefusedOrEnd)
{
    const std::string whole = EncodeOgg(Music(60'000, 2), 2);
    // The last header packet begins with a 5 and the word vorbis, and the audio starts on the page
    // after it. A file cut before that page is refused; one cut later opens, and must end after
    // the seek.
    const size_t first_audio_page = whole.find("OggS", whole.find("\5vorbis"));
    std::mt19937 random(1);
    for (size_t size = 0; size < whole.size(); size += 1 + size / 8) {
        std::string noisy = whole.substr(0, size);
        const bool has_headers = size >= first_audio_page;
        // Noise follows whole headers or makes up the entire file. When the headers are cut
        // midway, this stays the same as the plain cut.
        while (noisy.size() < whole.size() && (has_headers || size == 0))
            noisy += static_cast<char>(random());

        for (const std::string& file : {whole.substr(0, size), noisy}) {
            ASSERT_EQ(Open(file), has_headers) << size;
            if (!has_headers)
                continue;
            stream.Seek(900);
            stream.Update(1);
            EXPECT_EQ(stream.GetState(), State::Ended) << size;
        }
    }
}

TEST_F(MediaStream, SizesInTheHeadersAreNotTrusted)
{
    using namespace std::string_view_literals;
    const std::string whole = EncodeOgg(Music(2000, 2), 2);
    // Seven bytes, the packet type and the word, lead to the 4-byte length of the encoder name,
    // lowest byte first. The comment count follows the name; reading just the low byte works while
    // the name is shorter than 128 bytes.
    const size_t encoder_name = whole.find("\3vorbis") + 7;
    const size_t comment_count = encoder_name + 4 + whole[encoder_name];
    const size_t first_book = whole.find("BCV") + 3;
    // Zeros behind a book's sizes make its first codes one bit long each, and only two such codes
    // can exist. The sv suffix keeps zero bytes that would end a plain C string.
    const std::tuple<const char*, size_t, std::string_view> cases[] = {
        {"a name of 2 GiB", encoder_name, "\xF0\xFF\xFF\x7F"},
        {"a name of negative length", encoder_name, "\0\0\0\xF0"sv},
        {"two billion comments", comment_count, "\xFF\xFF\xFF\x7F"},
        {"a book of 65,535 dimensions", first_book, "\xFF\xFF"},
        {"a book with more codes than fit", first_book + 5, "\0\0\0"sv},
    };
    for (const auto& [what, offset, bytes] : cases)
        EXPECT_FALSE(Open(std::string(whole).replace(offset, bytes.size(), bytes))) << what;
}

TEST_F(MediaStream, PacesVideoAndLimitsTheStep)
{
    files.Put("a.ogg", EncodeOgg(Music(2000, 1), 1));
    VideoSink screen;
    oDV_Stream film(&screen, &sink);
    ASSERT_TRUE(film.Open("a.ogg", false));
    EXPECT_EQ(film.GetState(), State::Playing) << "Only the audio side is done.";
    EXPECT_FALSE(film.Update(0));
    // The long step is limited and gives three pictures. The next 200 are not enough for a fourth,
    // which the 1 completes; the 1000 spent paused do not count.
    EXPECT_TRUE(film.Update(5000));
    EXPECT_EQ(screen.frames, 3);
    film.Update(200);
    EXPECT_EQ(screen.frames, 3);
    film.Update(1);
    film.paused = true;
    film.Update(1000);
    EXPECT_EQ(screen.frames, 4);
}

TEST_F(MediaStream, AGaplessCloseKeepsTheCacheOfAnOutputThatCan)
{
    const std::string file = EncodeOgg(Music(2000, 1), 1);
    const LogCapture log;
    stream.gapless = true;
    // True has to come first: the log keeps its text, so after the round that is refused the
    // message would be found in the other one too.
    for (const bool can_go_on : {true, false}) {
        sink.can_go_on = can_go_on;
        ASSERT_TRUE(Open(file));
        stream.Close();
        EXPECT_EQ(sink.CacheIsEmpty(), !can_go_on);
        EXPECT_EQ(log.Contains("A/V driver does not support gapless playback."), !can_go_on);
    }
}

TEST_F(MediaStream, KnowsTheMpegTypesAndSaysOnceThatItCannotDecodeThem)
{
    const LogCapture log;
    // A known type is accepted even though nothing can decode it, and asking again adds no second
    // message. An unknown type, an audio type given as video and a stream without outputs are
    // refused.
    EXPECT_TRUE(stream.SelectAudioDecoder(StreamType::Mpeg3));
    EXPECT_TRUE(stream.SelectAudioDecoder(StreamType::Mpeg3));
    EXPECT_FALSE(stream.SelectAudioDecoder(StreamType{7}));
    EXPECT_TRUE(stream.SelectVideoDecoder(StreamType::Mpeg2));
    EXPECT_FALSE(stream.SelectVideoDecoder(StreamType::Mpeg3));
    EXPECT_FALSE(oDV_Stream(nullptr, nullptr).SelectAudioDecoder(StreamType::Mpeg1));
    EXPECT_EQ(log.Count("no MPEG I/II/III audio support"), 1);
    EXPECT_EQ(log.Count("no MPEG I/II video support"), 1);
}

} // namespace
