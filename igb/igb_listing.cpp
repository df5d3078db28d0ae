/*
 * Turns a file on disk or bytes in memory into one source and reads it front to back: header,
 * version, tables, directory, pictures. Each stage works on what the earlier ones stored in the
 * shared tables, so their order is fixed. An IgbDamage thrown on the way ends the reading and
 * becomes an outcome of the listing.
 */
#include "igb/igb_listing.h"

#include "igb/igb_images.h"

namespace {

IgbListing read_igb(IgbSource& source) {
    IgbListing listing;
    IgbTables tables;
    tables.source = source;
    try {
        if (!read_igb_header(tables)) {
            listing.outcome = IgbOutcome::NotIgb;
            return listing;
        }
        listing.version = tables.header.version;
        listing.big_endian = tables.source.big_endian;
        if (!igb_version_known(tables.header.version)) {
            listing.outcome = IgbOutcome::Version;
            return listing;
        }
        read_igb_tables(tables);
        IgbDirectory directory;
        read_igb_directory(tables, directory);
        listing.pictures = list_pictures(tables, directory);
    } catch (const IgbDamage& damage) {
        listing.outcome = IgbOutcome::Damaged;
        listing.damage = damage.what;
        listing.damage_at = damage.at;
        listing.pictures.clear();
    }
    return listing;
}

}  // namespace

IgbListing read_igb_file(const std::string& name) {
    FileStream file = open_for_reading(name);
    IgbSource source;
    // The source only points at the stream, so read_igb has to finish before close_stream runs.
    source.file = &file;
    IgbListing listing;
    if (file.failed || !regular_file_size(file, source.size)) {
        listing.outcome = IgbOutcome::CouldNotOpen;
        listing.system_error = file.error;
    } else {
        listing = read_igb(source);
    }
    (void)close_stream(file);
    return listing;
}

IgbListing read_igb_bytes(std::string_view bytes) {
    IgbSource source;
    source.memory = bytes;
    source.size = bytes.size();
    return read_igb(source);
}
