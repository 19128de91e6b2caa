// The lines above and below a key (blank lines and comments) as the tree keeps them: which of
// them go with the key (its lead), which with what stands above it (the entry before, as its
// trail, or the object, as its top), and which head what follows; and where they stay when
// an entry leaves its object.

/// Where the lines above a key (blank lines and comments) that go with the key begin. A
/// comment set off from the key by a blank line is not the key's: it belongs to what stands
/// above it (the file's header, the entry before, the key of the object) or, set off from that
/// too, heads what follows (see detachLead), and stays when the key moves. Blank lines with no
/// comment above them are the key's spacing and go with it.
export function ownLinesFrom(lines, isBlank) {
    let blank = lines.length - 1;
    while (blank >= 0 && !isBlank(lines[blank]))
        --blank;
    for (let i = 0; i < blank; ++i) {
        if (!isBlank(lines[i]))
            return blank + 1;
    }
    return 0;
}

/// How the lines above a key part: own, where the key's own lines begin (ownLinesFrom); below,
/// how many of those before are comments right below what stands above; heading, whether the
/// lines between are comments that blank lines set off on both sides.
export function leadParts(lines, isBlank) {
    const own = ownLinesFrom(lines, isBlank);
    let below = 0;
    while (below < own && !isBlank(lines[below]))
        ++below;
    let heading = false;
    for (let i = below; i < own && !heading; ++i)
        heading = !isBlank(lines[i]);
    return { own: own, below: below, heading: heading };
}

/// Gives the lines of an entry's lead that are not the entry's own (see ownLinesFrom) to what
/// stands above it: the entry before it in obj (its trail, written after it) or, for the first
/// entry, the object (its top, written before its entries). Of those below an entry, only the
/// comments right below it (and the blank lines after them) are its trail: comments that blank
/// lines set off on both sides are a heading of what follows, kept as the entry's heading
/// (written before its lead): a key put after the entry above goes before them, and they stay
/// in obj when the entry leaves it.
export function detachLead(obj, index, isBlank) {
    const entry = obj.entries[index];
    const lead = entry.lead;
    if (!lead || lead.length === 0)
        return;
    const { own, below, heading } = leadParts(lead, isBlank);
    if (own === 0)
        return;
    entry.lead = lead.slice(own);
    if (index === 0) {
        const detached = lead.slice(0, own);
        obj.top = obj.top ? obj.top.concat(detached) : detached;
        return;
    }
    if (heading) {
        entry.heading = lead.slice(below, own);
        if (below > 0)
            appendTrail(obj.entries[index - 1], lead.slice(0, below));
    } else {
        appendTrail(obj.entries[index - 1], lead.slice(0, own));
    }
}

/// handOnTrail for an entry of obj that is taken out of it.
export function leaving(obj, entry) {
    if ((entry.trail && entry.trail.length > 0) || (entry.heading && entry.heading.length > 0)) {
        const at = obj.entries.indexOf(entry);
        if (at >= 0)
            handOnTrail(obj, entry, at > 0 ? obj.entries[at - 1] : null);
    }
}

function appendTrail(entry, lines) {
    entry.trail = entry.trail && entry.trail.length > 0 ? entry.trail.concat(lines) : lines;
}

/// An entry leaves obj (it goes, or moves into another object): the heading above it and the
/// lines after it that belong to it as what stands above them (its trail) stay in obj, after
/// `before`, the entry that stands before it there, or, with none, at the top of obj.
export function handOnTrail(obj, entry, before) {
    const heading = entry.heading;
    let trail = entry.trail;
    if (heading && heading.length > 0) {
        entry.heading = undefined;
        trail = trail && trail.length > 0 ? heading.concat(trail) : heading;
    }
    if (!trail || trail.length === 0)
        return;
    entry.trail = undefined;
    if (before)
        appendTrail(before, trail);
    else
        obj.top = obj.top && obj.top.length > 0 ? obj.top.concat(trail) : trail;
}
