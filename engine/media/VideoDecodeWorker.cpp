#include "engine/media/VideoDecodeWorker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/StreamFacts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace kesto::engine {

VideoDecodeWorker::VideoDecodeWorker(std::string videoPath, VideoDecodeChannel& decodeChannel,
                                     std::shared_ptr<AudioStream> audioOut, Sound soundWanted)
    : path(std::move(videoPath)), channel(decodeChannel), audio(std::move(audioOut)), sound(soundWanted) {}

VideoDecodeWorker::~VideoDecodeWorker() {
    av_frame_free(&seekCandidate);
    av_frame_free(&soundFrame);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&audioDecoder);
    avcodec_free_context(&video);
}

void VideoDecodeWorker::Run() {
    if (auto opened = Open(); !opened) {
        if (!channel.ShouldQuit()) channel.ReportError(opened.Error());
        return;
    }
    channel.ReportPrepared(Describe());
    bool atEnd = false;
    while (!channel.ShouldQuit()) {
        if (auto seek = channel.TakeSeek()) {
            DoSeek(*seek);
            atEnd = false;
        } else if (atEnd) {
            channel.WaitForRequest();
        } else if (seekTarget || channel.WaitForRoom()) {
            // A seek needs no room: asking for it emptied the queue of older frames.
            atEnd = DecodeNext() == Step::End;
        }
    }
}

Result<> VideoDecodeWorker::Open() {
    if (auto opened = file.OpenFile(path, &channel.QuitFlag()); !opened) return opened;
    const auto best = file.BestStream(MediaFile::StreamKind::Video);
    if (!best) return Failure{"no video stream"};
    videoStream = *best;
    const AVCodecParameters* picture = file.Format()->streams[videoStream]->codecpar;
    const bool small = static_cast<long>(picture->width) * picture->height <= SINGLE_THREAD_PIXELS;
    auto decoder =
        file.OpenDecoder(videoStream, small ? MediaFile::Threading::Single : MediaFile::Threading::Automatic);
    if (!decoder) return decoder.PassOn();
    video = *decoder;
    const AVStream* stream = file.Format()->streams[videoStream];
    frameRate = av_q2d(av_guess_frame_rate(file.Format(), const_cast<AVStream*>(stream), nullptr));
    if (!(frameRate > 0)) {
        Log::Info("[video] " + path + " states no frame rate; assuming 25");
        frameRate = 25;
    }
    videoStart =
        stream->start_time == AV_NOPTS_VALUE ? 0 : static_cast<double>(stream->start_time) * av_q2d(stream->time_base);
    videoSeconds = StreamFacts::VideoSeconds(path, videoStream);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    soundFrame = av_frame_alloc();
    seekCandidate = av_frame_alloc();
    if (sound == Sound::On && audio) OpenSound();
    return {};
}

void VideoDecodeWorker::OpenSound() {
    const auto best = file.BestStream(MediaFile::StreamKind::Audio);
    if (!best) return;
    auto decoder = file.OpenDecoder(*best, MediaFile::Threading::Single);
    if (!decoder) {
        // The picture is still worth showing without its sound.
        Log::Error("[video] cannot decode the sound of " + path + ": " + decoder.Error());
        return;
    }
    audioDecoder = *decoder;
    audioStream = *best;
}

VideoInfo VideoDecodeWorker::Describe() const {
    AVFormatContext* format = file.Format();
    AVStream* stream = format->streams[videoStream];
    VideoInfo info;
    info.frameRate = frameRate;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    info.hasAudio = file.BestStream(MediaFile::StreamKind::Audio).has_value();
    info.orientation = StreamFacts::Orientation(stream);
    info.pixelAspect = StreamFacts::PixelAspect(format, stream);
    info.seconds = videoSeconds;
    // The frame count is the number of frame times of the stated rate that the pictures' own
    // timestamps span, so that frame / rate is always a time: with a variable rate the stored
    // count (nb_frames) would end the video early.
    info.frameCount = std::max<std::int64_t>(0, std::llround(videoSeconds * frameRate));
    return info;
}

VideoDecodeWorker::Step VideoDecodeWorker::DecodeNext() {
    if (!ReceiveVideoFrame()) {
        if (seekTarget) FinishSeek();
        channel.ReportEnd(generation, lastIndex);
        return Step::End;
    }
    const std::int64_t index = FrameIndex(frame);
    lastIndex = std::max(lastIndex, index);
    if (seekTarget && index < *seekTarget) {
        // Short of the target: the picture on screen at the target unless a later one is, and
        // kept in case the data ends before the target is reached.
        av_frame_unref(seekCandidate);
        av_frame_move_ref(seekCandidate, frame);
        seekCandidateIndex = index;
        return Step::Frame;
    }
    if (seekTarget && index > *seekTarget && seekCandidateIndex < 0 && SeekFurtherBack()) {
        // The first picture that decoded lies past the target: the key frame found was after it
        // (a file without a full index) or the pictures before it needed an earlier one (an open
        // GOP). Showing it would show another frame than the one reported.
        av_frame_unref(frame);
        return Step::Frame;
    }
    if (seekTarget && index > *seekTarget && seekCandidateIndex >= 0) {
        // The target lies between two pictures (a variable frame rate): the earlier one is on
        // screen then; this one follows as playback.
        FinishSeek();
    }
    if (seekTarget) {
        Deliver(frame, index, PictureFor::Seek);
        seekTarget.reset();
        av_frame_unref(seekCandidate);
    } else if (index >= channel.DueFrame() || channel.IsEmpty()) {
        // Frames the picture has already passed are not worth converting, unless nothing else
        // waits to be shown: when decoding falls behind the clock (a slow machine, or the
        // virtual clock of a headless run) a late picture is better than a frozen one.
        Deliver(frame, index, PictureFor::Playback);
    }
    av_frame_unref(frame);
    return Step::Frame;
}

bool VideoDecodeWorker::ReceiveVideoFrame() {
    while (!channel.ShouldQuit()) {
        const int received = avcodec_receive_frame(video, frame);
        if (received == 0) return true;
        if (received != AVERROR(EAGAIN) || drained) return false;
        if (!FeedPacket()) {
            // The end of the data: let the decoders give up the frames they still hold.
            avcodec_send_packet(video, nullptr);
            if (audioDecoder) DecodeSound(nullptr);
            drained = true;
        }
    }
    return false;
}

bool VideoDecodeWorker::FeedPacket() {
    while (true) {
        const int read = av_read_frame(file.Format(), packet);
        if (read < 0) {
            if (read != AVERROR_EOF && !channel.ShouldQuit()) {
                Log::Error("[video] cannot read " + path + ": " + MediaFile::ErrorText(read) +
                           "; playing what was read");
            }
            return false;
        }
        const int index = packet->stream_index;
        if (index == videoStream) {
            SkipUnneededPictures(packet);
            // A damaged packet costs its own picture only; decoding goes on with the next one.
            avcodec_send_packet(video, packet);
            av_packet_unref(packet);
            return true;
        }
        if (index == audioStream) DecodeSound(packet);
        av_packet_unref(packet);
    }
}

void VideoDecodeWorker::SkipUnneededPictures(const AVPacket* videoPacket) {
    // On the way from a key frame to a seek's target, pictures that no other picture refers to
    // are never shown: the decoder may drop them. Close to the target everything is decoded, as
    // the target itself may be such a picture.
    constexpr std::int64_t DECODE_ALL_WITHIN = 4;
    bool skip = false;
    if (seekTarget && videoPacket->pts != AV_NOPTS_VALUE) {
        const double seconds =
            static_cast<double>(videoPacket->pts) * av_q2d(file.Format()->streams[videoStream]->time_base) - videoStart;
        skip = std::llround(seconds * frameRate) < *seekTarget - DECODE_ALL_WITHIN;
    }
    video->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

void VideoDecodeWorker::DecodeSound(const AVPacket* soundPacket) {
    if (avcodec_send_packet(audioDecoder, soundPacket) < 0 && soundPacket) return;
    while (avcodec_receive_frame(audioDecoder, soundFrame) == 0) {
        std::vector<float> samples;
        const double startTime = SoundTime(soundFrame);
        // A frame that cannot be converted costs only its own samples.
        if (resampler.Convert(soundFrame, samples)) PushSound(std::move(samples), startTime);
        av_frame_unref(soundFrame);
    }
    if (!soundPacket) {
        std::vector<float> tail;
        resampler.Flush(tail);
        PushSound(std::move(tail), nextSoundTime);
    }
}

void VideoDecodeWorker::PushSound(std::vector<float> samples, double startTime) {
    const auto frames = static_cast<std::int64_t>(samples.size() / AudioFormat::CHANNELS);
    nextSoundTime = startTime + static_cast<double>(frames) / AudioFormat::SAMPLE_RATE;
    if (seekTarget) {
        // Sound before the seek's target is not played: cut it off at the target's time.
        const double targetTime = static_cast<double>(*seekTarget) / frameRate;
        const auto skip =
            std::clamp<std::int64_t>(std::llround((targetTime - startTime) * AudioFormat::SAMPLE_RATE), 0, frames);
        samples.erase(samples.begin(), samples.begin() + skip * AudioFormat::CHANNELS);
        startTime += static_cast<double>(skip) / AudioFormat::SAMPLE_RATE;
    }
    audio->Push(std::move(samples), startTime);
}

void VideoDecodeWorker::DoSeek(const VideoDecodeChannel::Seek& seek) {
    generation = seek.generation;
    seekTarget = seek.target;
    av_frame_unref(seekCandidate);
    seekCandidateIndex = -1;
    const AVStream* stream = file.Format()->streams[videoStream];
    const std::int64_t targetPts =
        StartPts() + std::llround(static_cast<double>(seek.target) / frameRate / av_q2d(stream->time_base));
    seekStepBack = std::llround(1.0 / av_q2d(stream->time_base));
    SeekTo(targetPts);
}

std::int64_t VideoDecodeWorker::StartPts() const {
    const AVStream* stream = file.Format()->streams[videoStream];
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

void VideoDecodeWorker::SeekTo(std::int64_t pts) {
    seekFromPts = pts;
    // Backward: the key frame at or before the point, from which decoding reaches the target.
    int sought = av_seek_frame(file.Format(), videoStream, pts, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
        seekFromPts = StartPts();
        sought = av_seek_frame(file.Format(), videoStream, seekFromPts, AVSEEK_FLAG_BACKWARD);
    }
    if (sought < 0) {
        Log::Error("[video] cannot seek in " + path + ": " + MediaFile::ErrorText(sought));
    }
    avcodec_flush_buffers(video);
    if (audioDecoder) {
        audio->Clear();
        resampler.Reset();
        avcodec_flush_buffers(audioDecoder);
    }
    drained = false;
    lastIndex = -1;
}

// Seeks again from a second earlier than the last try, then two, four...: the start of the
// file ends the search. False once the last try was from the start already.
bool VideoDecodeWorker::SeekFurtherBack() {
    if (seekFromPts <= StartPts()) return false;
    SeekTo(std::max(StartPts(), seekFromPts - seekStepBack));
    seekStepBack *= 2;
    return true;
}

void VideoDecodeWorker::FinishSeek() {
    if (seekCandidateIndex >= 0) {
        Deliver(seekCandidate, seekCandidateIndex, PictureFor::Seek);
    } else {
        // No picture at all: still complete the seek, which its caller waits for.
        channel.PushFrame(DecodedFrame{*seekTarget, {}, generation, true, {}});
    }
    av_frame_unref(seekCandidate);
    seekTarget.reset();
}

void VideoDecodeWorker::Deliver(const AVFrame* picture, std::int64_t index, PictureFor purpose) {
    const AVCodecParameters* prepared = file.Format()->streams[videoStream]->codecpar;
    DecodedFrame decoded{index, {}, generation, purpose == PictureFor::Seek, {}};
    // The usual picture goes on as decoded, for the renderer to convert where it draws (the GPU,
    // in the window); nothing is converted for a picture nobody looks at.
    if (picture->width == prepared->width && picture->height == prepared->height) {
        decoded.video = VideoFrame::Share(picture);
    }
    // Other pixel formats and colours, and a picture whose size changed mid-stream (scaled to the
    // size the video was prepared with), are converted to RGBA here.
    if (!decoded.video) {
        decoded.rgba = channel.TakeBuffer(static_cast<std::size_t>(prepared->width) * prepared->height * 4);
        if (!converter.Convert(picture, prepared->width, prepared->height, decoded.rgba)) decoded.rgba.clear();
    }
    channel.PushFrame(std::move(decoded));
}

std::int64_t VideoDecodeWorker::FrameIndex(const AVFrame* picture) const {
    const std::int64_t timestamp = picture->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) return lastIndex + 1;
    const double seconds =
        static_cast<double>(timestamp) * av_q2d(file.Format()->streams[videoStream]->time_base) - videoStart;
    return std::llround(seconds * frameRate);
}

double VideoDecodeWorker::SoundTime(const AVFrame* soundPicture) const {
    const std::int64_t timestamp = soundPicture->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) return nextSoundTime;
    return static_cast<double>(timestamp) * av_q2d(file.Format()->streams[audioStream]->time_base) - videoStart;
}

}  // namespace kesto::engine
