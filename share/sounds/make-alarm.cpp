// Writes the reminder's alarm: two rising chimes of two notes each, as a
// 16-bit mono WAV. Made at build time so the sound is ours and the
// repository holds no binary file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rate = 22050;

void note(std::vector<int16_t> &out, double hz, double seconds)
{
    const int n = int(seconds * Rate);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / Rate;
        // A quick attack and a bell-like decay; the octave above softens
        // the pure tone without making it shrill.
        const double envelope = std::min(1.0, t / 0.008) * std::exp(-t * 9.0);
        const double wave = std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t);
        out.push_back(int16_t(std::lround(0.45 * 32767 * envelope * wave / 1.3)));
    }
}

void silence(std::vector<int16_t> &out, double seconds) { out.insert(out.end(), size_t(seconds * Rate), 0); }

void put32(std::FILE *f, uint32_t v)
{
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put16(std::FILE *f, uint16_t v)
{
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-alarm OUT.wav\n");
        return 2;
    }
    std::vector<int16_t> samples;
    for (int chime = 0; chime < 2; ++chime) {
        note(samples, 880.0, 0.16);    // A5
        note(samples, 1318.51, 0.34);  // E6
        silence(samples, 0.18);
    }
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, Rate);
    put32(f, Rate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (int16_t s : samples)
        put16(f, uint16_t(s));
    return std::fclose(f) == 0 ? 0 : 1;
}
