// assetgen-sound: writes every sound of the sound table as Ogg Vorbis into
// data/audio/ (or the folder given), synthesised from code, the same bytes on
// every run.

#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Sounds.h"
#include "engine/SoundTable.h"

using namespace synth;

namespace {

// FNV-1a hash of the name, used as the Ogg stream serial. Deriving it from the name instead of a
// random number keeps the output identical between runs. The mask clears the top bit so the value
// fits a non-negative int: an empty name gives 2166136261, which becomes 18652613.
uint32_t serialOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h & 0x7FFFFFFFu;
}

// Without flush, libogg hands out a page only once enough data has gathered; with flush, it also
// emits the partly filled last one. A short write returns false at once.
bool writePages(ogg_stream_state& os, std::FILE* f, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, f) != static_cast<size_t>(page.header_len)) return false;
        if (std::fwrite(page.body, 1, page.body_len, f) != static_cast<size_t>(page.body_len)) return false;
    }
    return true;
}

// Encodes into a temporary file beside the target and renames it at the end, so a failed encode
// leaves an existing file at path untouched. The process id keeps parallel runs from sharing a
// temporary file.
bool writeOgg(const std::filesystem::path& path, const Buffer& samples, const std::string& name) {
    std::filesystem::path tmp = path;
    tmp += ".part" + std::to_string(static_cast<long>(getpid()));
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", name.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serialOf(name)));

    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    // Vorbis in Ogg needs the audio to start on a fresh page, so the three header packets are
    // flushed before any samples go in.
    bool ok = writePages(os, f, true);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (ok && !eos) {
        size_t n = std::min(chunk, samples.size() - pos);
        // Writing zero samples tells the encoder the input has ended. A buffer of 10000 samples
        // goes in as 4096, 4096 and 1808, then a final pass with n == 0 drains the rest.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // One chunk may yield no block or several, since the encoder buffers samples until it can
        // form one.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                ok = ok && writePages(os, f, false);
                if (packet.e_o_s) eos = true;
            }
        }
        if (n == 0) eos = true;
    }
    ok = ok && writePages(os, f, true);

    // The block and the dsp state go before vi, which the dsp state still points to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first in the expression so that it runs even after an earlier failure; it can
    // also report buffered data that did not reach the disk.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::filesystem::remove(tmp);
        return false;
    }
    std::filesystem::rename(tmp, path);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "data/audio";
    std::error_code ec;
    // An error here is not reported directly; if the folder is unusable, writeOgg fails to open
    // its file and the run ends with 1.
    std::filesystem::create_directories(dir, ec);
    auto effects = effectSounds();
    auto music = musicPieces();
    int written = 0;
    for (int id = 0; id < kSoundCount; ++id) {
        std::string name = soundName(id);
        // Ids without a name are skipped and not counted in written.
        if (name.empty()) continue;
        Buffer b;
        if (soundIsMusic(id)) {
            auto it = music.find(name);
            if (it == music.end()) {
                std::fprintf(stderr, "assetgen-sound: no piece for %s\n", name.c_str());
                return 1;
            }
            b = it->second();
            normalise(b, 0.75f);
        } else {
            auto it = effects.find(name);
            if (it == effects.end()) {
                std::fprintf(stderr, "assetgen-sound: no effect for %s\n", name.c_str());
                return 1;
            }
            b = it->second();
            normalise(b, 0.8f);
        }
        if (!writeOgg(dir / (name + ".ogg"), b, name)) {
            std::fprintf(stderr, "assetgen-sound: cannot write %s\n", (dir / (name + ".ogg")).string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("assetgen-sound: %d sounds in %s\n", written, dir.string().c_str());
    return 0;
}
