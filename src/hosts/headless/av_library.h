// FFmpeg's libraries, loaded when a run asks for a video rather than linked into every start
// of the program: they and what they need are over a hundred libraries, whose loading and
// start-up every run of a screen saver would otherwise pay. The video writer calls the
// functions it uses through this table, by their own names.
#pragma once

#ifdef TESSERIUM_VIDEO

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

// Every function the video writer calls, with the library (avutil, avcodec, avformat) it is
// found in: F(library, function).
#define TESSERIUM_AV_FUNCTIONS(F)               \
    F(avutil, av_channel_layout_copy)           \
    F(avutil, av_channel_layout_default)        \
    F(avutil, av_compare_ts)                    \
    F(avutil, av_dict_free)                     \
    F(avutil, av_dict_set)                      \
    F(avutil, av_frame_alloc)                   \
    F(avutil, av_frame_free)                    \
    F(avutil, av_frame_get_buffer)              \
    F(avutil, av_frame_make_writable)           \
    F(avutil, av_frame_unref)                   \
    F(avutil, av_log_set_level)                 \
    F(avutil, av_strerror)                      \
    F(avcodec, av_packet_alloc)                 \
    F(avcodec, av_packet_free)                  \
    F(avcodec, av_packet_rescale_ts)            \
    F(avcodec, av_packet_unref)                 \
    F(avcodec, avcodec_alloc_context3)          \
    F(avcodec, avcodec_find_encoder)            \
    F(avcodec, avcodec_find_encoder_by_name)    \
    F(avcodec, avcodec_free_context)            \
    F(avcodec, avcodec_open2)                   \
    F(avcodec, avcodec_parameters_copy)         \
    F(avcodec, avcodec_parameters_from_context) \
    F(avcodec, avcodec_receive_packet)          \
    F(avcodec, avcodec_send_frame)              \
    F(avformat, av_interleaved_write_frame)     \
    F(avformat, av_read_frame)                  \
    F(avformat, av_write_trailer)               \
    F(avformat, avformat_alloc_output_context2) \
    F(avformat, avformat_close_input)           \
    F(avformat, avformat_free_context)          \
    F(avformat, avformat_new_stream)            \
    F(avformat, avformat_open_input)            \
    F(avformat, avformat_write_header)          \
    F(avformat, avio_closep)                    \
    F(avformat, avio_open)

namespace host {

struct AvLibrary {
#define TESSERIUM_AV_MEMBER(library, function) decltype(&::function) function = nullptr;
    TESSERIUM_AV_FUNCTIONS(TESSERIUM_AV_MEMBER)
#undef TESSERIUM_AV_MEMBER
};

// Loads the libraries, once, by the names of the versions the program was built against:
// the table, or nullptr with a one-line error that names the library missing (and again
// at every later call).
const AvLibrary* LoadAvLibrary(std::string& error);

// The table, once LoadAvLibrary has given it.
const AvLibrary& Av();

}  // namespace host

#endif
