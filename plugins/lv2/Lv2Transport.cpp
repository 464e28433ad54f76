/*
 * Follows the host's tempo, beat and play state from the time:Position objects in a block's event
 * sequence, and estimates the beat between them. The constructor maps the URIs once, so that
 * reading an event is a matter of comparing integers. A call to read applies the events in order
 * and then moves the beat on; getPosition reports the result, or nothing until a first position
 * has come.
 */
#include "plugins/lv2/Lv2Transport.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

namespace
{
LV2_URID mapped (const LV2_URID_Map& map, const char* uri)
{
    return map.map (map.handle, uri);
}
}   // namespace

Lv2Transport::Lv2Transport (const LV2_URID_Map& map)
    : objectType (mapped (map, LV2_ATOM__Object)),
      blankType (mapped (map, LV2_ATOM__Blank)),
      positionType (mapped (map, LV2_TIME__Position)),
      beatsPerMinute (mapped (map, LV2_TIME__beatsPerMinute)),
      beat (mapped (map, LV2_TIME__beat)),
      speed (mapped (map, LV2_TIME__speed)),
      floatType (mapped (map, LV2_ATOM__Float)),
      doubleType (mapped (map, LV2_ATOM__Double)),
      intType (mapped (map, LV2_ATOM__Int)),
      longType (mapped (map, LV2_ATOM__Long))
{
}

void Lv2Transport::read (const LV2_Atom_Sequence* events, uint32_t numSamples, double sampleRate) noexcept
{
    if (events != nullptr)
        LV2_ATOM_SEQUENCE_FOREACH (events, event)
    if (event->body.type == objectType || event->body.type == blankType)
        readPosition (*reinterpret_cast<const LV2_Atom_Object*> (&event->body));

    // While playing, a block of 512 samples at 48000 Hz and 120 bpm adds 512 * 120 / (60 * 48000),
    // about 0.0213 beats.
    if (known && playing && sampleRate > 0.0)
        beats += (double) numSamples * bpm / (60.0 * sampleRate);
}

void Lv2Transport::readPosition (const LV2_Atom_Object& object) noexcept
{
    if (object.body.otype != positionType)
        return;

    // These must start null: lv2_atom_object_get fills in just the keys the object has, and number
    // leaves a value alone when its atom is null.
    const LV2_Atom *bpmAtom = nullptr, *beatAtom = nullptr, *speedAtom = nullptr;
    lv2_atom_object_get (&object, beatsPerMinute, &bpmAtom, beat, &beatAtom, speed, &speedAtom, 0);

    const auto number = [this] (const LV2_Atom* atom, double& value)
    {
        if (atom == nullptr)
            return;
        if (atom->type == floatType)
            value = reinterpret_cast<const LV2_Atom_Float*> (atom)->body;
        else if (atom->type == doubleType)
            value = reinterpret_cast<const LV2_Atom_Double*> (atom)->body;
        else if (atom->type == intType)
            value = reinterpret_cast<const LV2_Atom_Int*> (atom)->body;
        else if (atom->type == longType)
            value = (double) reinterpret_cast<const LV2_Atom_Long*> (atom)->body;
    };

    // Starts from the present state, so a position without a speed neither starts nor stops the
    // transport.
    double speedValue = playing ? 1.0 : 0.0;
    number (bpmAtom, bpm);
    number (beatAtom, beats);
    number (speedAtom, speedValue);
    playing = speedValue != 0.0;
    known = true;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2Transport::getPosition() const
{
    if (! known)
        return {};

    PositionInfo position;
    position.setBpm (bpm);
    position.setPpqPosition (beats);
    position.setIsPlaying (playing);
    return position;
}
