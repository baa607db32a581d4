/*
 * Converts decoded frames through one libswresample context kept between calls, so samples the
 * resampler holds back carry over into the next frame. Convert has Configure build or reuse the
 * context, then Drain appends the converted samples to the caller's vector. Flush drains with no
 * input, and Reset drops the context.
 */
#include "engine/media/AudioResampler.h"

#include "engine/media/AudioFormat.h"
#include "engine/media/MediaFile.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace kesto::engine {

namespace {
// The layout is compared as text, so nothing the frame owns has to be kept between calls.
std::string LayoutText(const AVChannelLayout& layout) {
    char text[128] = {};
    av_channel_layout_describe(&layout, text, sizeof text);
    return text;
}
}  // namespace

AudioResampler::~AudioResampler() { swr_free(&context); }

Result<> AudioResampler::Configure(const AVFrame* frame) {
    AVChannelLayout layout = frame->ch_layout;
    AVChannelLayout fallback{};
    // Some files leave the layout unspecified; treat their channels in the usual order.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&fallback, layout.nb_channels);
        layout = fallback;
    }
    const std::string layoutText = LayoutText(layout);
    if (context && frame->sample_rate == inputRate && frame->format == inputFormat && layoutText == inputLayout) {
        return {};
    }
    swr_free(&context);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    const int allocated =
        swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, AudioFormat::SAMPLE_RATE, &layout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    // An allocation error passes straight through, so swr_init never runs on a null context and
    // one check covers both calls.
    const int initialised = allocated < 0 ? allocated : swr_init(context);
    if (initialised < 0) {
        swr_free(&context);
        return Failure{MediaFile::ErrorText(initialised)};
    }
    // Recorded only after success: a failed setup leaves no context, so the next frame tries
    // again.
    inputRate = frame->sample_rate;
    inputFormat = frame->format;
    inputLayout = layoutText;
    return {};
}

Result<> AudioResampler::Convert(const AVFrame* frame, std::vector<float>& out) {
    if (auto configured = Configure(frame); !configured) return configured;
    Drain(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, out);
    return {};
}

void AudioResampler::Flush(std::vector<float>& out) {
    if (context) Drain(nullptr, 0, out);
}

void AudioResampler::Reset() {
    // Rebuilt on the next frame, which drops whatever the old context buffered.
    swr_free(&context);
    inputRate = 0;
}

// The capacity is an upper bound per channel, so the vector grows to it and is then cut to what
// came out: with capacity 1200 and 1114 produced, it grows by 2400 floats and keeps 2228. Samples
// already in the vector stay in place.
void AudioResampler::Drain(const std::uint8_t** input, int inputSamples, std::vector<float>& out) {
    const int capacity = swr_get_out_samples(context, inputSamples);
    if (capacity <= 0) return;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(capacity) * AudioFormat::CHANNELS);
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + start);
    const int produced = swr_convert(context, &target, capacity, input, inputSamples);
    out.resize(start + static_cast<std::size_t>(produced > 0 ? produced : 0) * AudioFormat::CHANNELS);
}

}  // namespace kesto::engine
