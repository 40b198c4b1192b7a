// Channel numbers and plot colours.
#include "apps/datalogger/model/dlog_channels.h"

#include "apps/datalogger/model/dlog_catalogue.h"
#include "apps/datalogger/model/dlog_store.h"

namespace {

// The index is the sensor position and the value its channel number; dlog_channel_position
// searches the same table the other way. The numbers must stay distinct, because that search stops
// at the first match.
constexpr int kChannels[DLOG_SENSOR_POSITIONS] = {1, 2, 3, 4, 10, 12, 5, 6};

// The byte and nibble (4 high, 0 low) of a channel's colour; false without one.
bool place(int channel, int& byte, int& shift) {
    switch (channel) {
        case DLOG_CHANNEL_CH1:
            byte = 0;
            shift = 4;
            return true;
        case DLOG_CHANNEL_CH2:
            byte = 0;
            shift = 0;
            return true;
        case DLOG_CHANNEL_CH3:
            byte = 1;
            shift = 4;
            return true;
        case DLOG_CHANNEL_SONIC:
            byte = 1;
            shift = 0;
            return true;
        // Both channels share the high nibble of byte 2, so a colour set for one is also read back
        // for the other.
        case DLOG_CHANNEL_MIC:
        case DLOG_CHANNEL_FFT:
            byte = 2;
            shift = 4;
            return true;
        default:
            return false;
    }
}

}  // namespace

int dlog_channel_number(int position) {
    return position >= 0 && position < DLOG_SENSOR_POSITIONS ? kChannels[position] : 0;
}

int dlog_channel_position(int channel) {
    for (int p = 0; p < DLOG_SENSOR_POSITIONS; ++p) {
        if (kChannels[p] == channel) return p;
    }
    // Position 0 is also channel 1's, so the answer alone does not tell a miss from a match.
    return 0;
}

void dlog_active_channels(int32_t& first_code_out, int& count_out, int& first_channel_out,
                          DlogSetupRecord& setup) {
    count_out = 0;
    for (int p = 0; p <= DLOG_POS_CH12; ++p) {
        // A reference, so that clearing a vanished custom probe reaches the caller's setup and not
        // a local copy. Nothing is stored here.
        int32_t& code = setup.sensor[p];
        if (dlog_is_custom_code(code) && dlog_probe_read_id(code) == 0) code = 0;
        if (code == 0) continue;
        if (count_out == 0) {
            first_code_out = code;
            first_channel_out = kChannels[p];
        }
        ++count_out;
    }
}

int dlog_channel_default_colour(int channel) {
    switch (channel) {
        case DLOG_CHANNEL_CH2:
            return 4;
        case DLOG_CHANNEL_CH3:
            return 2;
        case DLOG_CHANNEL_SONIC:
            return 5;
        default:
            return 1;
    }
}

int dlog_setup_channel_colour(const DlogSetupRecord& setup, int channel) {
    int byte = 0;
    int shift = 0;
    if (!place(channel, byte, shift)) return dlog_channel_default_colour(channel);
    return (setup.graph_colour[byte] >> shift) & 0x0F;
}

int dlog_channel_colour(int channel, int use_default) {
    DlogSetupRecord setup{};
    // With use_default set, the short circuit skips reading the setup altogether.
    if (use_default != 0 || !dlog_setup_read_quiet(setup))
        return dlog_channel_default_colour(channel);
    return dlog_setup_channel_colour(setup, channel);
}

void dlog_channel_colour_set(int colour, int channel, DlogSetupRecord& setup) {
    int byte = 0;
    int shift = 0;
    if (!place(channel, byte, shift)) return;
    // Replaces one nibble and keeps its neighbour: with byte 0 at 0x14, colour 2 for CH1 has shift
    // 4 and mask 0xF0 and gives 0x24. Colours are cut to four bits, so 17 is stored as 1.
    const auto mask = static_cast<uint8_t>(0x0F << shift);
    setup.graph_colour[byte] =
        static_cast<uint8_t>((setup.graph_colour[byte] & ~mask) | ((colour & 0x0F) << shift));
}

int dlog_graph_index_channel(int index) {
    return dlog_channel_number(index);
}
