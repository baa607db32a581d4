/*
 * Decodes the picture and sound of one video, re-encodes them as MP4 or WebM, and puts the
 * finished file in place by a rename. Run drives it: OpenInput, then OpenOutput, then Convert,
 * each relying on what the one before has set up. Convert hands packets to DecodePacket, which
 * passes decoded frames to EncodePicture or EncodeSound; both end in Encode, which writes to the
 * shared output. Picture times and sound positions are counted from one common origin, which keeps
 * the two in step. When the input ends, decoders, resampler and encoders must be drained in that
 * order, before the trailer is written.
 */
#include "tools/kesto-pack/Transcoder.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/media/AudioFormat.h"
#include "engine/media/StreamFacts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace kesto::pack {

namespace fs = std::filesystem;
using engine::AudioFormat;
using engine::MediaFile;

namespace {

// The encoder fields name FFmpeg encoders to look up, such as libx264; the codec fields name the
// resulting format, such as h264, which IsAlreadyIn compares with a file's facts. The two can't be
// swapped.
struct DeliveryForm {
    const char* extension;
    const char* muxer;
    // Matched as a substring, since a demuxer's name can list several containers: "mp4" is found
    // in "mov,mp4,m4a,3gp,3g2,mj2".
    const char* demuxerPart;  // part of the demuxer's name that reads this container
    const char* videoEncoder;
    const char* videoCodec;
    const char* audioEncoder;
    const char* audioCodec;
    // Planar or interleaved; EncodePendingSamples picks its way of filling a block by it.
    AVSampleFormat sampleFormat;
    std::int64_t audioBitRate;
};

// The forms are static, so the returned reference stays valid for the whole run. Whatever isn't
// Mp4 gets the WebM form, so a new Delivery value needs a branch here.
const DeliveryForm& FormOf(Delivery delivery) {
    static const DeliveryForm mp4{".mp4", "mp4", "mp4", "libx264", "h264", "aac", "aac", AV_SAMPLE_FMT_FLTP, 128000};
    static const DeliveryForm webm{".webm",           "webm", "webm", "libvpx-vp9", "vp9", "libopus", "opus",
                                   AV_SAMPLE_FMT_FLT, 96000};
    return delivery == Delivery::Mp4 ? mp4 : webm;
}

// A jump in the sound's timestamps beyond this is a gap to keep; less is rounding and the
// resampler's delay.
constexpr std::int64_t SOUND_GAP_SAMPLES = 1024;

// Seekable in the app within two seconds of any point, whatever the source's key frames were.
constexpr int KEY_FRAME_SECONDS = 2;

// Copies each plane of a 4:2:0 picture to where the turn shows it.
void TurnPlanes(const AVFrame* stored, AVFrame* shown, engine::VideoOrientation turn) {
    // Plane 0 is brightness at full size; planes 1 and 2 are colour at half size each way. A
    // 1920x1080 picture has 960x540 colour planes. The halving is exact because AddVideoEncoder
    // rounds the sides down to even numbers.
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane == 0 ? stored->width : stored->width / 2;
        const int height = plane == 0 ? stored->height : stored->height / 2;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = stored->data[plane] + static_cast<std::ptrdiff_t>(y) * stored->linesize[plane];
            for (int x = 0; x < width; ++x) {
                int shownX = 0, shownY = 0;
                // Place gets the plane's own size, not the picture's, so the same turn works for
                // the smaller colour planes.
                turn.Place(x, y, width, height, shownX, shownY);
                // Rows are addressed through linesize, which may be larger than the width because
                // FFmpeg pads rows for alignment.
                shown->data[plane][static_cast<std::ptrdiff_t>(shownY) * shown->linesize[plane] + shownX] = row[x];
            }
        }
    }
}

// Gives the start in AV_TIME_BASE units (microseconds), so streams with different time bases can
// be compared: 45000 in a 1/90000 base becomes 500000. A stream that states no start counts as
// starting at 0.
std::int64_t StartOf(const AVStream* stream) {
    if (stream->start_time == AV_NOPTS_VALUE) return 0;
    return av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
}

// True means failure, so callers that return success negate it. FFmpeg reports errors as negative
// numbers; zero and above leave `error` untouched.
bool Failed(int result, std::string& error, const std::string& what) {
    if (result >= 0) return false;
    error = what + ": " + MediaFile::ErrorText(result);
    return true;
}

}  // namespace

const char* Transcoder::ExtensionOf(Delivery delivery) { return FormOf(delivery).extension; }

bool Transcoder::IsAlreadyIn(const VideoFacts& facts, const fs::path& path, Delivery delivery) {
    const DeliveryForm& form = FormOf(delivery);
    // A cut-off file is re-encoded: its header promises pictures that are not there.
    return !facts.cutOff && path.extension() == form.extension &&
           facts.container.find(form.demuxerPart) != std::string::npos && facts.videoCodec == form.videoCodec &&
           (facts.audioCodec.empty() || facts.audioCodec == form.audioCodec);
}

// The free functions accept null, so this also works after a run that stopped halfway. The two
// output streams belong to the output context and go with it. The decoders are freed here in the
// body, before the `input` member is destroyed.
Transcoder::~Transcoder() {
    av_packet_free(&packet);
    av_frame_free(&turned);
    av_frame_free(&scaled);
    av_frame_free(&decoded);
    sws_freeContext(scaler);
    avcodec_free_context(&videoEncoder);
    avcodec_free_context(&audioEncoder);
    if (output) {
        if (output->pb) avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avcodec_free_context(&videoDecoder);
    avcodec_free_context(&audioDecoder);
}

bool Transcoder::Run(const fs::path& source, const fs::path& target, Delivery delivery, const Progress& progress,
                     std::string& error) {
    const fs::path partFile = target.string() + ".part";
    // The first step that fails stops the chain and leaves its reason in `error`.
    bool done = OpenInput(source, error) && OpenOutput(partFile, delivery, error) && Convert(progress, error);
    // Closing comes before the rename and the removal, because it writes out what the I/O buffer
    // still holds and lets go of the file. It happens after a failed step too.
    if (output && output->pb) avio_closep(&output->pb);
    std::error_code fileError;
    if (done) {
        fs::rename(partFile, target, fileError);
        if (fileError) {
            error = "cannot rename " + partFile.string() + ": " + fileError.message();
            done = false;
        }
    }
    // Also reached when the rename failed. The outcome of the removal is ignored: `error` already
    // holds the reason that matters, and the part file may never have been created.
    if (!done) fs::remove(partFile, fileError);
    return done;
}

bool Transcoder::OpenInput(const fs::path& source, std::string& error) {
    if (auto opened = input.OpenFile(source.string()); !opened) {
        error = opened.Error();
        return false;
    }
    const auto video = input.BestStream(MediaFile::StreamKind::Video);
    if (!video) {
        error = "no video stream";
        return false;
    }
    // A file without sound leaves audioIndex at -1 and audioDecoder null; the later steps test the
    // decoder to decide whether there is sound to encode.
    videoIndex = *video;
    auto openedVideo = input.OpenDecoder(videoIndex, MediaFile::Threading::Automatic);
    if (!openedVideo) {
        error = openedVideo.Error();
        return false;
    }
    videoDecoder = *openedVideo;
    const AVStream* stream = input.Format()->streams[videoIndex];
    turn = engine::StreamFacts::Orientation(stream);
    // Used for the progress share alone; zero or less turns the reports during conversion off.
    seconds = engine::StreamFacts::VideoSeconds(source.string(), videoIndex);
    origin = StartOf(stream);
    if (const auto audio = input.BestStream(MediaFile::StreamKind::Audio)) {
        audioIndex = *audio;
        auto openedAudio = input.OpenDecoder(audioIndex, MediaFile::Threading::Single);
        if (!openedAudio) {
            error = openedAudio.Error();
            return false;
        }
        audioDecoder = *openedAudio;
        // The earlier start wins. If sound starts at 0 s and pictures at 0.08 s, the origin is 0
        // and the first picture keeps its 0.08 s delay.
        origin = std::min(origin, StartOf(input.Format()->streams[audioIndex]));
    }
    decoded = av_frame_alloc();
    // An empty frame for now; AddVideoEncoder gives it its size and buffers once the output size
    // is known.
    scaled = av_frame_alloc();
    packet = av_packet_alloc();
    return true;
}

// The order matters: the encoders read the muxer's flags, so its context comes first, and the
// header describes the streams, so both must be added before it is written.
bool Transcoder::OpenOutput(const fs::path& partFile, Delivery delivery, std::string& error) {
    const DeliveryForm& form = FormOf(delivery);
    if (Failed(avformat_alloc_output_context2(&output, nullptr, form.muxer, partFile.c_str()), error, "muxer")) {
        return false;
    }
    if (!AddVideoEncoder(delivery, error)) return false;
    if (audioDecoder && !AddAudioEncoder(delivery, error)) return false;
    if (Failed(avio_open(&output->pb, partFile.c_str(), AVIO_FLAG_WRITE), error, "cannot write " + partFile.string())) {
        return false;
    }
    AVDictionary* options = nullptr;
    // The index goes to the front, so the app and browsers can start before the whole file is read.
    if (delivery == Delivery::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(output, &options);
    // Entries the muxer did not take remain in the dictionary, so it is freed whether or not the
    // header was written.
    av_dict_free(&options);
    return !Failed(written, error, "container header");
}

bool Transcoder::AddVideoEncoder(Delivery delivery, std::string& error) {
    const DeliveryForm& form = FormOf(delivery);
    const AVCodec* codec = avcodec_find_encoder_by_name(form.videoEncoder);
    if (!codec) {
        error = std::string("FFmpeg has no ") + form.videoEncoder + " encoder";
        return false;
    }
    const AVStream* source = input.Format()->streams[videoIndex];
    videoEncoder = avcodec_alloc_context3(codec);
    // 4:2:0 colour planes cover two pixels each way, so both sides are made even: 853 becomes 852.
    const int storedWidth = videoDecoder->width & ~1;
    const int storedHeight = videoDecoder->height & ~1;
    // The encoder gets the size after the turn: a stored 1920x1080 picture with a quarter turn is
    // encoded as 1080x1920.
    videoEncoder->width = turn.SwapsSides() ? storedHeight : storedWidth;
    videoEncoder->height = turn.SwapsSides() ? storedWidth : storedHeight;
    videoEncoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // The pixel shape turns with the picture; the muxers take it from the stream (WebM writes
    // its display size from it).
    AVRational pixelShape = av_guess_sample_aspect_ratio(input.Format(), const_cast<AVStream*>(source), nullptr);
    if (pixelShape.num <= 0 || pixelShape.den <= 0) pixelShape = AVRational{1, 1};
    // A 16:15 pixel lying on its side is 15:16.
    if (turn.SwapsSides()) pixelShape = av_inv_q(pixelShape);
    videoEncoder->sample_aspect_ratio = pixelShape;
    // States the limited range that Scale converts to; the two must change together.
    videoEncoder->color_range = AVCOL_RANGE_MPEG;
    if (videoDecoder->colorspace != AVCOL_SPC_UNSPECIFIED) videoEncoder->colorspace = videoDecoder->colorspace;
    videoEncoder->color_primaries = videoDecoder->color_primaries;
    videoEncoder->color_trc = videoDecoder->color_trc;
    // The source's own time base lets EncodePicture pass timestamps on without rounding, which
    // keeps uneven picture timing intact.
    videoEncoder->time_base = source->time_base;
    const AVRational rate = av_guess_frame_rate(input.Format(), const_cast<AVStream*>(source), nullptr);
    videoEncoder->framerate = rate.num > 0 ? rate : AVRational{25, 1};
    // At 30 frames a second this is 60 pictures. Below half a frame a second the product truncates
    // to 0, so it is held at 1.
    videoEncoder->gop_size = std::max(1, static_cast<int>(av_q2d(videoEncoder->framerate) * KEY_FRAME_SECONDS));
    videoEncoder->thread_count = 0;
    // Such containers keep the codec's setup data in their header, not in the packets. The flag
    // must be set before the encoder opens, since that is when the data is made.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) videoEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (delivery == Delivery::Mp4) {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "23", 0);
    } else {
        // Realtime with the highest cpu-used level trades compression for speed, as veryfast does
        // for MP4.
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "crf", "33", 0);
        // With a zero bit rate, crf alone sets the quality in libvpx-vp9; a nonzero rate would act
        // as a cap on it.
        av_dict_set(&options, "b", "0", 0);
    }
    const int opened = avcodec_open2(videoEncoder, codec, &options);
    av_dict_free(&options);
    if (Failed(opened, error, form.videoEncoder)) return false;
    videoStream = avformat_new_stream(output, nullptr);
    videoStream->time_base = videoEncoder->time_base;
    videoStream->sample_aspect_ratio = pixelShape;
    // Copied after the encoder has opened, so the setup data it produced reaches the stream.
    if (Failed(avcodec_parameters_from_context(videoStream->codecpar, videoEncoder), error, "video stream"))
        return false;

    // Holds the picture as stored, before the turn, so its sides may be swapped against the
    // encoder's.
    scaled->format = videoEncoder->pix_fmt;
    scaled->width = storedWidth;
    scaled->height = storedHeight;
    if (Failed(av_frame_get_buffer(scaled, 0), error, "picture buffer")) return false;
    // `turned` stays null for an upright video, and EncodePicture takes that as the sign to skip
    // the turn.
    if (turn.IsUpright()) return true;
    turned = av_frame_alloc();
    turned->format = videoEncoder->pix_fmt;
    turned->width = videoEncoder->width;
    turned->height = videoEncoder->height;
    return !Failed(av_frame_get_buffer(turned, 0), error, "picture buffer");
}

bool Transcoder::AddAudioEncoder(Delivery delivery, std::string& error) {
    const DeliveryForm& form = FormOf(delivery);
    const AVCodec* codec = avcodec_find_encoder_by_name(form.audioEncoder);
    if (!codec) {
        error = std::string("FFmpeg has no ") + form.audioEncoder + " encoder";
        return false;
    }
    audioEncoder = avcodec_alloc_context3(codec);
    audioEncoder->sample_fmt = form.sampleFormat;
    audioEncoder->sample_rate = AudioFormat::SAMPLE_RATE;
    av_channel_layout_default(&audioEncoder->ch_layout, AudioFormat::CHANNELS);
    audioEncoder->bit_rate = form.audioBitRate;
    // One tick is one sample, so samplesEncoded can serve directly as a block's timestamp.
    audioEncoder->time_base = AVRational{1, AudioFormat::SAMPLE_RATE};
    if (output->oformat->flags & AVFMT_GLOBALHEADER) audioEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Failed(avcodec_open2(audioEncoder, codec, nullptr), error, form.audioEncoder)) return false;
    audioStream = avformat_new_stream(output, nullptr);
    audioStream->time_base = audioEncoder->time_base;
    return !Failed(avcodec_parameters_from_context(audioStream->codecpar, audioEncoder), error, "sound stream");
}

bool Transcoder::Convert(const Progress& progress, std::string& error) {
    while (true) {
        // A read error is the end of what the file holds (a cut-off download): what decoded up
        // to it is packed.
        if (av_read_frame(input.Format(), packet) < 0) break;
        bool ok = true;
        // Packets of other streams match neither index and are dropped; an audioIndex of -1
        // matches no packet.
        if (packet->stream_index == videoIndex) ok = DecodePacket(videoDecoder, packet, progress, error);
        if (packet->stream_index == audioIndex) ok = DecodePacket(audioDecoder, packet, progress, error);
        av_packet_unref(packet);
        if (!ok) return false;
    }
    // A null packet marks the end and makes the decoder give up pictures it was holding back for
    // reordering.
    if (!DecodePacket(videoDecoder, nullptr, progress, error)) return false;
    if (audioDecoder) {
        if (!DecodePacket(audioDecoder, nullptr, progress, error)) return false;
        // The resampler's held-back samples must join the pending ones before the final padding,
        // or the end of the sound would be lost.
        resampler.Flush(pendingSamples);
        if (!EncodePendingSamples(true, error) || !Encode(audioEncoder, audioStream, nullptr, error)) return false;
    }
    if (!Encode(videoEncoder, videoStream, nullptr, error)) return false;
    // Still -1 when no picture was accepted for encoding. Failing here makes Run delete the part
    // file, even if sound was written.
    if (lastPicturePts < 0) {
        error = "no picture decodes";
        return false;
    }
    if (progress) progress(1.0);
    return !Failed(av_write_trailer(output), error, "container index");
}

// Serves both streams; which decoder is passed decides where the frames go. One packet may yield
// no frame or several, so it reads until the decoder asks for more or reports its end.
bool Transcoder::DecodePacket(AVCodecContext* decoder, const AVPacket* input, const Progress& progress,
                              std::string& error) {
    const int sent = avcodec_send_packet(decoder, input);
    // A damaged packet is skipped, as a player would; the rest of the video still converts.
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA && sent != AVERROR_EOF) {
        return !Failed(sent, error, "decoding");
    }
    while (true) {
        const int received = avcodec_receive_frame(decoder, decoded);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        // A picture the decoder cannot finish (the last, cut-off packet of a download) is
        // skipped like a damaged packet.
        if (received == AVERROR_INVALIDDATA) return true;
        if (Failed(received, error, "decoding")) return false;
        const bool ok = decoder == videoDecoder ? EncodePicture(decoded, error) : EncodeSound(decoded, error);
        if (ok && decoder == videoDecoder && progress && seconds > 0 && lastPicturePts >= 0) {
            // A last picture at 450000 in a 1/90000 base is 5 s; of a 20 s video that is 0.25. The
            // cap covers pictures timed beyond the estimated length.
            progress(std::min(1.0, static_cast<double>(lastPicturePts) * av_q2d(videoEncoder->time_base) / seconds));
        }
        av_frame_unref(decoded);
        if (!ok) return false;
    }
}

bool Transcoder::EncodePicture(const AVFrame* picture, std::string& error) {
    const AVRational timeBase = input.Format()->streams[videoIndex]->time_base;
    // Counted from the common origin in the stream's time base. A picture without a timestamp goes
    // one tick after the last. As lastPicturePts starts at -1, time 0 is accepted and a negative
    // time is dropped.
    const std::int64_t timestamp =
        picture->best_effort_timestamp == AV_NOPTS_VALUE
            ? lastPicturePts + 1
            : picture->best_effort_timestamp - av_rescale_q(origin, AV_TIME_BASE_Q, timeBase);
    // Pictures must reach the encoder in rising order; a repeated or early one is dropped.
    if (timestamp <= lastPicturePts) return true;
    if (!Scale(picture, error)) return false;
    AVFrame* shown = scaled;
    if (turned) {
        // The encoder may still hold a reference to this buffer from an earlier picture. This
        // gives the frame a buffer of its own when it is shared, so queued pictures aren't
        // overwritten.
        if (Failed(av_frame_make_writable(turned), error, "picture buffer")) return false;
        TurnPlanes(scaled, turned, turn);
        shown = turned;
    }
    shown->pts = timestamp;
    lastPicturePts = timestamp;
    return Encode(videoEncoder, videoStream, shown, error);
}

bool Transcoder::Scale(const AVFrame* picture, std::string& error) {
    // The context is reused while the source's size and format stay the same. If they change
    // mid-file, the new one still scales to the fixed output size.
    SwsContext* cached =
        sws_getCachedContext(scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                             scaled->width, scaled->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!cached) {
        error = "no conversion from the source's picture format";
        return false;
    }
    // The YUVJ formats mean full range by themselves, even when the range field doesn't say so.
    const bool fullRange = picture->color_range == AVCOL_RANGE_JPEG || picture->format == AV_PIX_FMT_YUVJ420P ||
                           picture->format == AV_PIX_FMT_YUVJ422P || picture->format == AV_PIX_FMT_YUVJ444P;
    // A new context starts with default colour settings, so they are set again then, and also when
    // the source's colour standard or range changes.
    if (cached != scaler || picture->colorspace != scaledColorspace || fullRange != (scaledRange == 1)) {
        scaler = cached;
        scaledColorspace = picture->colorspace;
        scaledRange = fullRange ? 1 : 0;
        // The same colour standard on both sides (the output says the source's); only the range
        // is converted, to the limited range every player expects.
        const int* coefficients =
            sws_getCoefficients(scaledColorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : scaledColorspace);
        // The zero after the second table asks for limited range; the last three values are
        // neutral brightness, contrast and saturation, where 1 << 16 stands for 1.0.
        sws_setColorspaceDetails(scaler, coefficients, fullRange ? 1 : 0, coefficients, 0, 0, 1 << 16, 1 << 16);
    }
    // An upright picture goes to the encoder in this very frame, so its buffer may still be in use
    // there.
    if (Failed(av_frame_make_writable(scaled), error, "picture buffer")) return false;
    sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, scaled->data, scaled->linesize);
    return true;
}

bool Transcoder::EncodeSound(const AVFrame* sound, std::string& error) {
    if (sound->best_effort_timestamp != AV_NOPTS_VALUE) {
        // The sound keeps its distance from the common origin: it starts where it did, and a
        // gap in its timestamps (a file cut and joined without an edit list) stays a gap.
        const AVRational timeBase = input.Format()->streams[audioIndex]->time_base;
        const std::int64_t fromOrigin = av_rescale_q(sound->best_effort_timestamp, timeBase, AV_TIME_BASE_Q) - origin;
        // The sample position where this sound belongs: 0.5 s after the origin is 24000 at 48 kHz.
        // Sound from before the origin is placed at 0.
        const std::int64_t due =
            std::max<std::int64_t>(0, av_rescale(fromOrigin, AudioFormat::SAMPLE_RATE, AV_TIME_BASE));
        // Sound that starts late gets a later first timestamp instead of leading silence.
        if (!soundStarted) samplesEncoded = due;
        // Where the next sample would land: those encoded plus those waiting, counted per channel,
        // as pendingSamples holds one value for each channel.
        const std::int64_t counted =
            samplesEncoded + static_cast<std::int64_t>(pendingSamples.size() / AudioFormat::CHANNELS);
        // With sound due at 100000 and 96000 counted, 4000 samples of silence, 8000 stereo values,
        // go in ahead of the new sound. Sound due earlier than the count is simply joined on.
        if (due - counted > SOUND_GAP_SAMPLES) {
            pendingSamples.resize(
                pendingSamples.size() + static_cast<std::size_t>(due - counted) * AudioFormat::CHANNELS, 0.0f);
        }
    }
    soundStarted = true;
    if (auto converted = resampler.Convert(sound, pendingSamples); !converted) {
        error = converted.Error();
        return false;
    }
    return EncodePendingSamples(false, error);
}

bool Transcoder::EncodePendingSamples(bool final, std::string& error) {
    // The encoder sets its block size when it opens; zero means it takes any size, and 1024 is
    // used then.
    const int frameSize = audioEncoder->frame_size > 0 ? audioEncoder->frame_size : 1024;
    const std::size_t frameValues = static_cast<std::size_t>(frameSize) * AudioFormat::CHANNELS;
    // The loop below takes whole blocks only, so the rest is filled with silence. With blocks of
    // 1920 values, 2500 pending become 3840; an empty or exact buffer gets nothing.
    if (final && pendingSamples.size() % frameValues != 0) {
        pendingSamples.resize((pendingSamples.size() / frameValues + 1) * frameValues, 0.0f);
    }
    std::size_t at = 0;
    for (; pendingSamples.size() - at >= frameValues; at += frameValues) {
        // Each block gets a new frame, since the encoder may keep a reference to its data after
        // the send.
        AVFrame* block = av_frame_alloc();
        block->nb_samples = frameSize;
        block->format = audioEncoder->sample_fmt;
        block->sample_rate = audioEncoder->sample_rate;
        av_channel_layout_copy(&block->ch_layout, &audioEncoder->ch_layout);
        bool ok = !Failed(av_frame_get_buffer(block, 0), error, "sound buffer");
        if (ok) {
            const float* values = pendingSamples.data() + at;
            // Planar formats want one array per channel, so the stereo pairs are split. The other
            // form is interleaved like pendingSamples and is copied as it is.
            if (audioEncoder->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                auto* left = reinterpret_cast<float*>(block->data[0]);
                auto* right = reinterpret_cast<float*>(block->data[1]);
                for (int i = 0; i < frameSize; ++i) {
                    left[i] = values[2 * i];
                    right[i] = values[2 * i + 1];
                }
            } else {
                std::memcpy(block->data[0], values, frameValues * sizeof(float));
            }
            block->pts = samplesEncoded;
            // Advancing by whole blocks makes the timestamps follow on without holes, for example
            // 24000, then 25024 with blocks of 1024.
            samplesEncoded += frameSize;
            ok = Encode(audioEncoder, audioStream, block, error);
        }
        av_frame_free(&block);
        if (!ok) return false;
    }
    // Removed once after the loop, not per block, so the remaining samples move only once. What is
    // left is less than a block and waits for more sound.
    pendingSamples.erase(pendingSamples.begin(), pendingSamples.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// One frame may give no packet or several, as encoders look ahead. A null frame drains the
// encoder, which then reports its end, so it must be the last one sent.
bool Transcoder::Encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* input, std::string& error) {
    if (Failed(avcodec_send_frame(encoder, input), error, "encoding")) return false;
    AVPacket* encoded = av_packet_alloc();
    bool ok = true;
    while (ok) {
        const int received = avcodec_receive_packet(encoder, encoded);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
        if (Failed(received, error, "encoding")) {
            ok = false;
            break;
        }
        // Without a duration the last picture would last no time, and the index would end
        // before it: one frame of the stated rate.
        if (encoder == videoEncoder && encoded->duration <= 0) {
            // At 25 frames a second in a 1/12800 base this is 512 ticks. The floor of 1 covers a
            // base coarser than one frame.
            encoded->duration =
                std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(videoEncoder->framerate), encoder->time_base));
        }
        // Writing the header may have changed the stream's time base, so it is read here and not
        // assumed equal to the encoder's: 512 ticks of 1/12800 become 40 in milliseconds.
        av_packet_rescale_ts(encoded, encoder->time_base, stream->time_base);
        encoded->stream_index = stream->index;
        // The muxer holds packets back to interleave picture and sound by time. It takes over the
        // packet's data and leaves the packet blank, ready for the next round.
        ok = !Failed(av_interleaved_write_frame(output, encoded), error, "writing");
    }
    av_packet_free(&encoded);
    return ok;
}

}  // namespace kesto::pack
