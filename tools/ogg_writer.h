// Ogg Vorbis writer for the sound generator (libvorbisenc). A fixed stream serial number and no
// comment fields beyond the library's vendor string keep the bytes the same on every run.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace synth {

// Encodes interleaved float samples to Vorbis, gathers the Ogg pages in memory and writes them to
// disk in one go. Samples pass through the analysis buffer into blocks, blocks become packets, and
// packets fill pages that write_page copies out. The file is opened after encoding has ended, so
// settings the encoder refuses return false and leave an existing file untouched. Empty input
// still yields a stream with its headers.
inline bool write_ogg(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
                      float quality, int serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<unsigned char> bytes;
    auto write_page = [&](const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    // The three headers go in this order, and the flush below closes their last page, so that
    // audio starts on a fresh one as the format requires.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) write_page(page);

    // Whole frames count: 5 samples in stereo make 2 frames and the last sample is dropped.
    const long frames = static_cast<long>(interleaved.size() / static_cast<size_t>(channels));
    long done = 0;
    bool end_of_stream = false;
    while (!end_of_stream) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0 and ends the input.
        const long chunk = std::min<long>(1024, frames - done);
        if (chunk > 0) {
            // The library wants one array per channel: in stereo, frame 2 of channel 1 comes from
            // index 5.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (long i = 0; i < chunk; ++i) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[static_cast<size_t>((done + i) * channels + c)];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        } else {
            // A count of zero tells the encoder that the input is over, so it can mark the last
            // packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here, as the bitrate calls below hand them out.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!end_of_stream && ogg_stream_pageout(&stream, &page) != 0) {
                    write_page(page);
                    if (ogg_page_eos(&page)) end_of_stream = true;
                }
            }
        }
        if (chunk <= 0 && !end_of_stream) {
            // Everything is written once the last page carries the end-of-stream mark.
            while (ogg_stream_flush(&stream, &page) != 0) {
                write_page(page);
                if (ogg_page_eos(&page)) end_of_stream = true;
            }
            end_of_stream = true;
        }
    }
    // The info goes last, because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() is called first, so the file is closed even after a short write, and an error on
    // its final flush counts too.
    return std::fclose(file) == 0 && ok;
}

}  // namespace synth
