/*
 * Turns the shown frames of a run, each with its moment on the host's clock, into an encoded video
 * file, with a sound track if a tone was heard. Open checks the name and size, loads FFmpeg and
 * readies an Encoder; AddFrame then holds each frame back until the next one, or Finish, tells how
 * long it was on display. Tone collects pitch changes meanwhile, and Finish flushes the picture,
 * muxes in the sound in a second pass and commits the file. Times count from the first frame. A
 * failure in AddFrame or Finish abandons the whole video, and without FFmpeg the same methods are
 * stubs.
 */
#include "hosts/headless/video_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

#include "host/frame.h"
#include "hosts/common/software_picture.h"
#include "hosts/headless/av_library.h"
#include "hosts/headless/export_file.h"
#include "hosts/headless/export_timeline.h"

namespace host {

namespace {

enum class VideoKind : uint8_t { None, Mp4, WebM };

// Judges by the ending alone, in any case, so "Run.MP4" is Mp4. The lambda takes unsigned char
// because tolower is undefined for negative values, which a plain char of a UTF-8 name can hold.
VideoKind KindOf(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.ends_with(".mp4")) return VideoKind::Mp4;
    if (lower.ends_with(".webm")) return VideoKind::WebM;
    return VideoKind::None;
}

constexpr int MinVideoSide = 64;
constexpr int MaxVideoSide = 8192;

}  // namespace

bool VideoWriter::KnownKind(const std::string& path, std::string& error)
{
    if (KindOf(path) != VideoKind::None) return true;
    error = "--video: the file's name must end in .mp4 (H.264) or .webm (VP9), got '" + path + "'";
    return false;
}

bool VideoWriter::GoodSize(int width, int height, std::string& error)
{
    // Evenness is what ToYuv420 relies on: it walks the picture in 2x2 blocks and reads the pixel
    // to the right and the row below without a bounds check. Both limits are themselves good
    // sizes.
    const auto good = [](int side) { return side >= MinVideoSide && side <= MaxVideoSide && side % 2 == 0; };
    if (good(width) && good(height)) return true;
    error = "--video-size: each side must be even, from " + std::to_string(MinVideoSide) + " to " +
            std::to_string(MaxVideoSide) + ", got " + std::to_string(width) + "x" + std::to_string(height);
    return false;
}

// Splits at the first x or X, so "1280x960" gives 1280 and 960, while "1280x960x2" fails because
// the second part still holds an x. On failure width and height may already have been written, so
// the caller must not use them.
bool VideoWriter::ParseSize(const std::string& text, int& width, int& height, std::string& error)
{
    const size_t x = text.find_first_of("xX");
    const auto number = [](std::string_view digits, int& value) {
        // Five digits at most keep the value at 99999 or below, so the sum below cannot overflow
        // an int; GoodSize does the real range check.
        if (digits.empty() || digits.size() > 5) return false;
        value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    const std::string_view all = text;
    // The npos test has to come first: npos + 1 wraps to 0, and the whole text would be taken as
    // the height.
    if (x == std::string::npos || !number(all.substr(0, x), width) || !number(all.substr(x + 1), height)) {
        error = "--video-size: expected WxH, got '" + text + "'";
        return false;
    }
    return GoodSize(width, height, error);
}

#ifdef TESSERIUM_VIDEO

namespace {

constexpr int SampleRate = 48'000;
constexpr float ToneLevel = 0.25f;  // the square wave's height, of full scale

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(code, text, sizeof text);
    return text;
}

// The speaker as samples: a square wave that follows the tone changes, silent at 0 Hz.
class SquareWave {
public:
    struct Change {
        uint64_t sample;
        uint32_t hz;
    };

    // Changes must come in rising sample order, since Render walks the list once from front to
    // back and does not sort it.
    void Add(uint64_t sample, uint32_t hz) { changes_.push_back(Change{sample, hz}); }
    // A list that holds nothing but 0 Hz changes counts as silent, which spares Finish the second
    // pass.
    bool Sounded() const
    {
        return std::any_of(changes_.begin(), changes_.end(), [](const Change& c) { return c.hz != 0; });
    }

    // The next count samples.
    void Render(float* out, int count)
    {
        // Before each sample all changes due by then are taken, so of several at the same sample
        // the last one wins. The position carries over from call to call, which makes the blocks
        // join without a seam.
        for (int i = 0; i < count; ++i, ++sample_) {
            while (next_ < changes_.size() && changes_[next_].sample <= sample_) hz_ = changes_[next_++].hz;
            // The phase stands still during silence, and the next tone goes on from where the last
            // one stopped.
            if (hz_ == 0) {
                out[i] = 0;
                continue;
            }
            // The phase counts a cycle in SampleRate steps. At 1000 Hz it grows by 1000 a sample:
            // 24 samples high (0 to 23000), 24 low, then back to 0. For a pitch that does not
            // divide 48000 the modulo keeps the remainder, so the pitch stays right on average.
            out[i] = phase_ * 2 < SampleRate ? ToneLevel : -ToneLevel;
            phase_ = (phase_ + hz_) % SampleRate;
        }
    }
    uint64_t Rendered() const { return sample_; }

private:
    std::vector<Change> changes_;
    size_t next_ = 0;
    uint64_t sample_ = 0;
    uint32_t hz_ = 0;
    uint64_t phase_ = 0;
};

// FFmpeg's free functions take the address of the pointer and null it; here that is the deleter's
// own copy.
struct CodecFree {
    void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// An output file of libavformat, closed (without its trailer) when dropped.
struct Output {
    AVFormatContext* format = nullptr;
    ~Output() { Close(); }
    // May be called twice, as format is nulled at the end. The file handle goes first, because
    // avformat_free_context does not close it; after a proper end avio_closep has already nulled
    // pb and it is skipped.
    void Close()
    {
        if (!format) return;
        if (format->pb) Av().avio_closep(&format->pb);
        Av().avformat_free_context(format);
        format = nullptr;
    }
};

// The first encoder of the names, then of the codec id, that opens; nullptr when none.
const AVCodec* FindEncoder(std::initializer_list<const char*> names, AVCodecID id)
{
    // The order of the names is the order of preference. This looks an encoder up without opening
    // it; the callers open it and report a failure there.
    for (const char* name : names) {
        if (const AVCodec* codec = Av().avcodec_find_encoder_by_name(name)) return codec;
    }
    return Av().avcodec_find_encoder(id);
}

// BT.601 in the limited range: luma 16..235 and chroma 16..240 from 8-bit RGB.
inline int LumaOf(uint32_t argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Fixed point with 8 fraction bits, the 128 rounding to nearest. White gives (220 * 255 + 128)
    // >> 8 = 219, plus 16 is 235; black gives 16.
    return ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
}

// A picture of 0xAARRGGBB pixels (even width and height) as the encoder's YUV 4:2:0: a
// luma sample per pixel, a chroma sample per 2x2 block from the block's mean colour.
void ToYuv420(const uint32_t* argb, int width, int height, AVFrame& frame)
{
    // Each pass does two rows of luma and one of chroma. The frame's rows are stepped by linesize,
    // which FFmpeg may pad beyond the width, while the source rows are exactly width pixels apart.
    for (int y = 0; y < height; y += 2) {
        const uint32_t* upper = argb + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint32_t* lower = upper + width;
        uint8_t* lumaUpper = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
        uint8_t* lumaLower = lumaUpper + frame.linesize[0];
        uint8_t* cb = frame.data[1] + static_cast<ptrdiff_t>(y / 2) * frame.linesize[1];
        uint8_t* cr = frame.data[2] + static_cast<ptrdiff_t>(y / 2) * frame.linesize[2];
        for (int x = 0; x < width; x += 2) {
            const uint32_t a = upper[x], b = upper[x + 1], c = lower[x], d = lower[x + 1];
            // A shortcut with the same result as the general way below, which also yields 16 and
            // 128 for black. The comparison includes the alpha byte, so black with another alpha
            // simply takes the longer way.
            if (a == b && a == c && a == d && a == 0xFF000000u) {
                // Black, most of a picture of points.
                lumaUpper[x] = lumaUpper[x + 1] = lumaLower[x] = lumaLower[x + 1] = 16;
                cb[x / 2] = cr[x / 2] = 128;
                continue;
            }
            lumaUpper[x] = static_cast<uint8_t>(LumaOf(a));
            lumaUpper[x + 1] = static_cast<uint8_t>(LumaOf(b));
            lumaLower[x] = static_cast<uint8_t>(LumaOf(c));
            lumaLower[x + 1] = static_cast<uint8_t>(LumaOf(d));
            const auto sum = [&](int shift) {
                return static_cast<int>(((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) +
                                        ((d >> shift) & 0xFF));
            };
            // Keeping the sums undivided saves a rounding step: the shift by 10 instead of 8 takes
            // out the factor of four. A block of pure blue has bl = 1020, so Cb is ((112 * 1020 +
            // 512) >> 10) + 128 = 240, the top of the range.
            const int r = sum(16), g = sum(8), bl = sum(0);  // four times the mean
            cb[x / 2] = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * bl + 512) >> 10) + 128);
            cr[x / 2] = static_cast<uint8_t>(((112 * r - 94 * g - 18 * bl + 512) >> 10) + 128);
        }
    }
}

// Everything but Mp4 is taken as WebM; Open has turned away None before this is reached.
const char* FormatName(VideoKind kind) { return kind == VideoKind::Mp4 ? "mp4" : "webm"; }

}  // namespace

// The state of one video from Open to Finish or Abandon. It keeps a single waiting frame, as
// colour numbers and palette, and turns it into pixels when a video frame needs it. The file
// target is declared before the output and so is destroyed after it.
struct VideoWriter::Encoder {
    ExportFile target;
    VideoKind kind = VideoKind::None;
    Output output;
    AVStream* stream = nullptr;
    CodecPtr codec;
    FramePtr picture;  // the encoder's input, in its pixel format
    // Allocated through the loaded library as the Encoder is constructed, so Load must have
    // succeeded before one is made. OpenVideo checks the result.
    PacketPtr packet{Av().av_packet_alloc()};
    SoftwarePicture place;              // the 4:3 picture in the video's frame
    std::vector<uint32_t> argbPicture;  // the video's frame, black around the picture

    // The first frame's moment on the host's clock, which is time 0 of the video and its sound.
    uint64_t firstMicros = 0;
    bool started = false;
    bool pending = false;  // `colours` waits for the moments it is on display
    // Whether `picture` already holds the waiting frame as YUV, so that a frame on display for
    // many slots is converted once.
    bool converted = false;
    std::vector<uint8_t> colours = std::vector<uint8_t>(FramePixels);
    std::array<uint32_t, 16> argb{};
    // When the waiting frame came on display, counted from firstMicros; Finish measures its
    // shortest showing from here.
    uint64_t pendingMicros = 0;
    // Also the count of frames encoded so far, which VideoFrames reports and the length of the
    // sound is worked out from.
    int64_t nextSlot = 0;  // the next video frame's number
    SquareWave sound;
    bool toneBeforeStart = false;
    uint32_t startHz = 0;

    // Names the file the user asked for, not the path being written to.
    std::string Failure(const std::string& why) const { return "cannot write " + target.FinalPath() + ": " + why; }

    bool OpenVideo(int width, int height, std::string& error)
    {
        const bool mp4 = kind == VideoKind::Mp4;
        const AVCodec* found =
            mp4 ? FindEncoder({"libx264"}, AV_CODEC_ID_H264) : FindEncoder({"libvpx-vp9"}, AV_CODEC_ID_VP9);
        if (!found) {
            error = Failure(mp4 ? "this FFmpeg has no H.264 encoder (libx264); a .webm file is VP9"
                                : "this FFmpeg has no VP9 encoder (libvpx-vp9); a .mp4 file is H.264");
            return false;
        }
        int code =
            Av().avformat_alloc_output_context2(&output.format, nullptr, FormatName(kind), target.WritePath().c_str());
        if (code < 0 || !output.format) {
            error = Failure(AvError(code));
            return false;
        }
        codec.reset(Av().avcodec_alloc_context3(found));
        stream = Av().avformat_new_stream(output.format, nullptr);
        picture.reset(Av().av_frame_alloc());
        if (!codec || !stream || !picture || !packet) {
            error = Failure("out of memory");
            return false;
        }
        AVCodecContext* c = codec.get();
        c->width = width;
        c->height = height;
        // One tick is one video frame, so a slot number serves directly as a pts.
        c->time_base = AVRational{1, ExportFramesPerSecond};
        c->framerate = AVRational{ExportFramesPerSecond, 1};
        c->sample_aspect_ratio = AVRational{1, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // At most ten seconds between key frames, which bounds how far a player has to decode
        // after a seek.
        c->gop_size = 10 * ExportFramesPerSecond;
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_SMPTE170M;  // what ToYuv420 converts by
        c->color_primaries = AVCOL_PRI_SMPTE170M;
        c->color_trc = AVCOL_TRC_SMPTE170M;
        c->thread_count = 0;
        // Such containers keep the codec's headers in one place up front. The flag must be set
        // before avcodec_open2, which is when the headers are made.
        if (output.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (found->id == AV_CODEC_ID_H264) {
            Av().av_dict_set(&options, "preset", "superfast", 0);
            Av().av_dict_set(&options, "crf", "20", 0);
        } else {
            // Points on black: the real-time settings keep them sharp and encode fast.
            Av().av_dict_set(&options, "deadline", "realtime", 0);
            Av().av_dict_set(&options, "cpu-used", "8", 0);
            Av().av_dict_set(&options, "tile-columns", "2", 0);
            Av().av_dict_set(&options, "row-mt", "1", 0);
            Av().av_dict_set(&options, "crf", "32", 0);
            // libvpx reads crf as constant quality when the bit rate is 0; otherwise the rate
            // would cap it.
            c->bit_rate = 0;
        }
        code = Av().avcodec_open2(c, found, &options);
        // avcodec_open2 leaves the entries it did not know in the dictionary, so it is freed
        // whether or not the encoder opened.
        Av().av_dict_free(&options);
        if (code < 0) {
            error = Failure(std::string("the encoder ") + found->name + " does not open: " + AvError(code));
            return false;
        }
        // Comes after the opening, because it copies the headers the encoder made there.
        code = Av().avcodec_parameters_from_context(stream->codecpar, c);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        // A wish only: avformat_write_header may choose another time base for the stream, which is
        // why Drain rescales.
        stream->time_base = c->time_base;
        stream->avg_frame_rate = c->framerate;
        picture->format = c->pix_fmt;
        picture->width = width;
        picture->height = height;
        code = Av().av_frame_get_buffer(picture.get(), 0);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        place.Layout(width, height);
        // Filled black once; after this only DrawWhole writes here, starting at the picture's
        // corner.
        argbPicture.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
        return OpenOutput(output, error);
    }

    // Takes the output as a parameter because AddSound opens a second file the same way. Expects
    // the streams to be set up, since the header is written from them.
    bool OpenOutput(Output& out, std::string& error)
    {
        int code = Av().avio_open(&out.format->pb, out.format->url, AVIO_FLAG_WRITE);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        AVDictionary* options = nullptr;
        // The index in front, so that a browser plays the file before it has all of it.
        if (kind == VideoKind::Mp4 && target.Aside()) Av().av_dict_set(&options, "movflags", "+faststart", 0);
        code = Av().avformat_write_header(out.format, &options);
        Av().av_dict_free(&options);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        return true;
    }

    // Hands the encoder's finished packets to the file.
    bool Drain(std::string& error)
    {
        for (;;) {
            int code = Av().avcodec_receive_packet(codec.get(), packet.get());
            // Both codes are normal ends: EAGAIN means the encoder wants more frames first, EOF
            // that it is flushed and empty.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) {
                error = Failure(AvError(code));
                return false;
            }
            // From frame numbers to the stream's ticks: in a WebM, which counts milliseconds, slot
            // 3 becomes 100.
            Av().av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This takes over the packet's data and leaves it blank, ready for the next round
            // without an unref.
            code = Av().av_interleaved_write_frame(output.format, packet.get());
            if (code < 0) {
                error = Failure(AvError(code));
                return false;
            }
        }
    }

    // The waiting frame for every video frame before untilSlot.
    bool Emit(int64_t untilSlot, std::string& error)
    {
        // With nothing waiting, nextSlot stays put. A frame replaced before the next slot is
        // reached is left out of the video, without ever being converted; one that spans five
        // slots is sent five times with rising pts.
        for (; pending && nextSlot < untilSlot; ++nextSlot) {
            if (!converted) {
                const IndexedFrame page{colours.data(), argb};
                const PictureRect& at = place.Picture();
                place.DrawWhole(page, argbPicture.data() + static_cast<size_t>(at.y) * picture->width + at.x,
                                picture->width);
                // The encoder may still hold the buffer of an earlier send. This gives the picture
                // a buffer of its own in that case; writing without it could change a frame not
                // yet encoded.
                int code = Av().av_frame_make_writable(picture.get());
                if (code < 0) {
                    error = Failure(AvError(code));
                    return false;
                }
                ToYuv420(argbPicture.data(), picture->width, picture->height, *picture);
                converted = true;
            }
            picture->pts = nextSlot;
            const int code = Av().avcodec_send_frame(codec.get(), picture.get());
            if (code < 0) {
                error = Failure(AvError(code));
                return false;
            }
            if (!Drain(error)) return false;
        }
        return true;
    }

    bool EndVideo(std::string& error)
    {
        // A null frame asks the encoder for the packets it still holds back; without it the last
        // frames would be missing.
        int code = Av().avcodec_send_frame(codec.get(), nullptr);
        if (code < 0 && code != AVERROR_EOF) {
            error = Failure(AvError(code));
            return false;
        }
        if (!Drain(error)) return false;
        code = Av().av_write_trailer(output.format);
        // Writes are buffered, so a full disk may show up in pb->error though the trailer reported
        // success. The close flushes the rest and can fail too; all three must pass before the
        // file counts as written.
        if (code >= 0 && output.format->pb) code = output.format->pb->error;
        if (code >= 0) code = Av().avio_closep(&output.format->pb);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        output.Close();
        return true;
    }

    // Copies the finished picture from `videoPath` into `soundPath` with the sound beside it,
    // `samples` long.
    bool AddSound(const std::string& videoPath, const std::string& soundPath, uint64_t samples, std::string& error)
    {
        AVFormatContext* input = nullptr;
        int code = Av().avformat_open_input(&input, videoPath.c_str(), nullptr, nullptr);
        if (code < 0) {
            error = Failure("cannot read the picture back: " + AvError(code));
            return false;
        }
        // Closes the input on every way out of the function, by reference, so it sees the pointer
        // as it is then.
        struct InputClose {
            AVFormatContext*& input;
            ~InputClose() { Av().avformat_close_input(&input); }
        } closeInput{input};
        if (input->nb_streams != 1) {
            error = Failure("the picture read back has no single stream");
            return false;
        }
        const AVStream* in = input->streams[0];

        Output out;
        code = Av().avformat_alloc_output_context2(&out.format, nullptr, FormatName(kind), soundPath.c_str());
        if (code < 0 || !out.format) {
            error = Failure(AvError(code));
            return false;
        }
        AVStream* video = Av().avformat_new_stream(out.format, nullptr);
        AVStream* audio = Av().avformat_new_stream(out.format, nullptr);
        const bool mp4 = kind == VideoKind::Mp4;
        const AVCodec* found =
            mp4 ? FindEncoder({"aac"}, AV_CODEC_ID_AAC) : FindEncoder({"libopus", "libvorbis"}, AV_CODEC_ID_OPUS);
        if (!video || !audio) {
            error = Failure("out of memory");
            return false;
        }
        if (!found) {
            error = Failure(mp4 ? "this FFmpeg has no AAC encoder for the sound"
                                : "this FFmpeg has no Opus or Vorbis encoder for the sound");
            return false;
        }
        // The compressed picture is carried over as it is, not encoded again, so this pass costs
        // no quality.
        code = Av().avcodec_parameters_copy(video->codecpar, in->codecpar);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        // Clears the tag read from the input so that the muxer picks the one for its own
        // container.
        video->codecpar->codec_tag = 0;
        video->time_base = in->time_base;
        video->avg_frame_rate = AVRational{ExportFramesPerSecond, 1};

        CodecPtr soundCodec(Av().avcodec_alloc_context3(found));
        FramePtr block(Av().av_frame_alloc());
        PacketPtr soundPacket(Av().av_packet_alloc());
        if (!soundCodec || !block || !soundPacket) {
            error = Failure("out of memory");
            return false;
        }
        AVCodecContext* s = soundCodec.get();
        s->sample_rate = SampleRate;
        Av().av_channel_layout_default(&s->ch_layout, 1);
        s->sample_fmt = AV_SAMPLE_FMT_NONE;
        // Mono: planar and interleaved floats are the same samples.
        for (const AVSampleFormat* f = found->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) s->sample_fmt = *f;
        }
        // Render writes floats straight into the encoder's buffer, so an encoder without them
        // cannot be fed.
        if (s->sample_fmt == AV_SAMPLE_FMT_NONE) {
            error = Failure(std::string("the sound encoder ") + found->name + " takes no float samples");
            return false;
        }
        s->bit_rate = 64'000;
        s->time_base = AVRational{1, SampleRate};
        if (out.format->oformat->flags & AVFMT_GLOBALHEADER) s->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        code = Av().avcodec_open2(s, found, nullptr);
        if (code < 0) {
            error = Failure(std::string("the sound encoder ") + found->name + " does not open: " + AvError(code));
            return false;
        }
        code = Av().avcodec_parameters_from_context(audio->codecpar, s);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        audio->time_base = s->time_base;
        // A frame_size of 0 means that the encoder takes blocks of any length.
        const int blockSamples = s->frame_size > 0 ? s->frame_size : 1024;
        if (!OpenOutput(out, error)) return false;

        const auto write = [&](AVPacket* p, AVRational from, AVStream* to) {
            Av().av_packet_rescale_ts(p, from, to->time_base);
            p->stream_index = to->index;
            const int written = Av().av_interleaved_write_frame(out.format, p);
            if (written < 0) error = Failure(AvError(written));
            return written >= 0;
        };
        const auto drainSound = [&]() {
            for (;;) {
                const int got = Av().avcodec_receive_packet(s, soundPacket.get());
                if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
                if (got < 0) {
                    error = Failure(AvError(got));
                    return false;
                }
                if (!write(soundPacket.get(), s->time_base, audio)) return false;
            }
        };
        const auto soundBlock = [&]() {
            // The last block may be short: of 48000 samples in blocks of 1024, 46 are full and the
            // last has 896. The subtraction cannot wrap, as the loop below calls this only while
            // Rendered is under samples.
            const int count = static_cast<int>(std::min<uint64_t>(blockSamples, samples - sound.Rendered()));
            // Drops the last block's buffer, which the encoder may still be using, and resets the
            // fields, so all of them are set anew.
            Av().av_frame_unref(block.get());
            block->format = s->sample_fmt;
            block->sample_rate = SampleRate;
            block->nb_samples = count;
            int made = Av().av_channel_layout_copy(&block->ch_layout, &s->ch_layout);
            if (made >= 0) made = Av().av_frame_get_buffer(block.get(), 0);
            if (made < 0) {
                error = Failure(AvError(made));
                return false;
            }
            // Must be read before Render, which moves Rendered on to the end of this block.
            block->pts = static_cast<int64_t>(sound.Rendered());
            sound.Render(reinterpret_cast<float*>(block->data[0]), count);
            made = Av().avcodec_send_frame(s, block.get());
            if (made < 0) {
                error = Failure(AvError(made));
                return false;
            }
            return drainSound();
        };

        PacketPtr picturePacket(Av().av_packet_alloc());
        if (!picturePacket) {
            error = Failure("out of memory");
            return false;
        }
        bool videoLeft = true;
        bool havePacket = false;
        // At most one picture packet waits in picturePacket while sound blocks are written up to
        // its moment. Once the picture has run out, the rest is sound; once the samples are done,
        // the rest is picture.
        while (videoLeft || sound.Rendered() < samples) {
            if (videoLeft && !havePacket) {
                const int read = Av().av_read_frame(input, picturePacket.get());
                if (read == AVERROR_EOF) {
                    videoLeft = false;
                } else if (read < 0) {
                    error = Failure("cannot read the picture back: " + AvError(read));
                    return false;
                } else {
                    havePacket = true;
                }
            }
            // Whichever comes first in the file: the next picture or the next sound.
            const bool soundFirst =
                sound.Rendered() < samples &&
                (!havePacket || Av().av_compare_ts(static_cast<int64_t>(sound.Rendered()), s->time_base,
                                                   picturePacket->dts, in->time_base) <= 0);
            if (soundFirst) {
                if (!soundBlock()) return false;
            } else if (havePacket) {
                if (!write(picturePacket.get(), in->time_base, video)) return false;
                Av().av_packet_unref(picturePacket.get());
                havePacket = false;
            }
        }
        code = Av().avcodec_send_frame(s, nullptr);
        if ((code < 0 && code != AVERROR_EOF) || !drainSound()) {
            // If the drain failed instead, drainSound has already set the error.
            if (code < 0 && code != AVERROR_EOF) error = Failure(AvError(code));
            return false;
        }
        code = Av().av_write_trailer(out.format);
        if (code >= 0 && out.format->pb) code = out.format->pb->error;
        if (code >= 0) code = Av().avio_closep(&out.format->pb);
        if (code < 0) {
            error = Failure(AvError(code));
            return false;
        }
        return true;
    }
};

bool VideoWriter::BuiltIn() { return true; }

bool VideoWriter::Load(std::string& error) { return LoadAvLibrary(error) != nullptr; }

bool VideoWriter::Open(const std::string& path, int width, int height, std::string& error)
{
    // A video still in progress is dropped first, even if the checks below then fail.
    Abandon();
    if (!KnownKind(path, error) || !GoodSize(width, height, error) || !Load(error)) return false;
    Av().av_log_set_level(AV_LOG_ERROR);
    auto encoder = std::make_unique<Encoder>();
    encoder->kind = KindOf(path);
    if (!encoder->target.Open(path, error)) return false;
    if (!encoder->OpenVideo(width, height, error)) {
        // The file is closed before it is discarded. encoder_ is set on success alone, so after a
        // failure the other methods do nothing.
        encoder->output.Close();
        encoder->target.Discard();
        return false;
    }
    encoder_ = std::move(encoder);
    frames_ = 0;
    return true;
}

bool VideoWriter::AddFrame(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint64_t micros,
                           std::string& error)
{
    // Without an open video this succeeds and does nothing, so a caller need not check whether one
    // is being made.
    if (!encoder_) return true;
    Encoder& e = *encoder_;
    if (frames_ == 0) {
        e.firstMicros = micros;
        // A tone already sounding when the first frame comes starts at sample 0.
        if (e.toneBeforeStart) e.sound.Add(0, e.startHz);
    }
    // A moment before the first frame becomes 0; the bare unsigned subtraction would wrap to a
    // huge time.
    const uint64_t at = std::max(micros, e.firstMicros) - e.firstMicros;
    // The frame waiting until now fills the slots up to this moment. This has to happen before its
    // colours are overwritten below.
    if (!e.Emit(static_cast<int64_t>(ExportSlotsBefore(at)), error)) {
        Abandon();
        return false;
    }
    // Copied, because the frame is encoded in a later call, when the caller's buffer may hold
    // something else.
    std::copy(colours, colours + FramePixels, e.colours.begin());
    e.argb = argb;
    e.pendingMicros = at;
    e.pending = true;
    e.converted = false;
    ++frames_;
    return true;
}

void VideoWriter::Tone(uint64_t micros, uint32_t hz)
{
    if (!encoder_) return;
    Encoder& e = *encoder_;
    if (frames_ == 0) {
        // Before the first frame: only the tone that sounds when it comes counts.
        e.toneBeforeStart = true;
        e.startHz = hz;
        return;
    }
    const uint64_t at = std::max(micros, e.firstMicros) - e.firstMicros;
    // Slot and sample positions come from the same clock and zero point, which keeps picture and
    // sound together.
    e.sound.Add(ExportSamplesBefore(at, SampleRate), hz);
}

bool VideoWriter::Finish(uint64_t endMicros, std::string& error)
{
    if (!encoder_) return true;
    Encoder& e = *encoder_;
    if (frames_ == 0) {
        Abandon();
        return true;
    }
    // With the first frame at 1000000, the last one 500000 later and endMicros 1200000, the end is
    // not 200000 but 500000 + ShowFrameMicros, so the last frame gets its time on display.
    const uint64_t end =
        std::max(std::max(endMicros, e.firstMicros) - e.firstMicros, e.pendingMicros + ShowFrameMicros);
    bool ok = e.Emit(static_cast<int64_t>(ExportSlotsBefore(end)), error) && e.EndVideo(error);
    if (ok && e.sound.Sounded() && e.target.Aside()) {
        const std::string soundPath = e.target.WritePath() + ".sound";
        // Taken from the number of video frames written rather than from `end`, so that the sound
        // matches the picture's length.
        const uint64_t samples = ExportSamplesBefore(static_cast<uint64_t>(e.nextSlot) * ShowFrameMicros, SampleRate);
        ok = e.AddSound(e.target.WritePath(), soundPath, samples, error);
        // Puts the file with sound in the place of the silent one, under the path the target
        // already knows. Both files are closed by now, as AddSound closes its own before it
        // returns.
        if (ok && std::rename(soundPath.c_str(), e.target.WritePath().c_str()) != 0) {
            error = e.Failure("cannot rename " + soundPath);
            ok = false;
        }
        if (!ok) std::remove(soundPath.c_str());
    }
    ok = ok && e.target.Commit(error);
    if (!ok) {
        Abandon();
        return false;
    }
    // Dropped without Discard, since the file is now committed. The frame count stays readable
    // through Frames.
    encoder_.reset();
    return true;
}

// Closes the output before the target discards its file. Does nothing without an open video, so it
// can be called at any time, as Open and the destructor do.
void VideoWriter::Abandon()
{
    if (!encoder_) return;
    encoder_->output.Close();
    encoder_->target.Discard();
    encoder_.reset();
}

// Falls back to 0 once Finish or Abandon has let the encoder go.
int64_t VideoWriter::VideoFrames() const { return encoder_ ? encoder_->nextSlot : 0; }

#else  // no FFmpeg

// Empty but needed: unique_ptr must see a complete type to delete it.
struct VideoWriter::Encoder {};

bool VideoWriter::BuiltIn() { return false; }

bool VideoWriter::Load(std::string& error)
{
    error = "--video: this tesserium was built without video export (FFmpeg's libraries)";
    return false;
}

bool VideoWriter::Open(const std::string& path, int, int, std::string& error)
{
    error = "cannot write " + path + ": this tesserium was built without video export (FFmpeg's libraries)";
    return false;
}

// Open fails in this build, so these behave like a writer with no open video: they succeed and do
// nothing.
bool VideoWriter::AddFrame(const uint8_t*, const std::array<uint32_t, 16>&, uint64_t, std::string&) { return true; }
void VideoWriter::Tone(uint64_t, uint32_t) {}
bool VideoWriter::Finish(uint64_t, std::string&) { return true; }
void VideoWriter::Abandon() {}
int64_t VideoWriter::VideoFrames() const { return 0; }

#endif

VideoWriter::VideoWriter() = default;
// Defined here, where Encoder is complete. A video not finished by now is discarded rather than
// left half written.
VideoWriter::~VideoWriter() { Abandon(); }

}  // namespace host
