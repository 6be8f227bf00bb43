// The best time, kept in the console's flash memory. A save is a fixed number of slots, each an NML file.

const SAVE_SLOT = 0
const SAVE_BYTES = 1024
const ICON_FRAMES = 4 // As many as res/saveBanner/saveIcon.tpl has.

// The console's errors that a game meets and shows, and the names of the game's words for them. The console's texts are
// always in French; the player is shown words in the game's language.
local notices = {
    WII_NB_ERROR_NAND_02 = "no_room"
    WII_NB_ERROR_NAND_03 = "no_files"
    WII_NB_ERROR_NAND_07 = "damaged"
}

class Save {
    best = null    // Null until the course has been finished.
    problem = null // The words for the player about what became of the save, until a screen has shown them.

    constructor() {
        WiiSetGameTitle("Skyroll")
        WiiSaveInit(1, SAVE_BYTES, ICON_FRAMES)
        local is_there = WiiSaveExists()
        Note()
        if (is_there) {
            // A tag lives only as long as a script holds its file.
            local file = WiiSaveGetMetafile(SAVE_SLOT)
            local tag = MetafileGetTypedTag(file, "Best;", TagType_Integer)
            if (MetatagIsValid(tag))
                best = MetatagGetValue(tag)
        }
        // A save of the wrong size is found here. Whatever could be read of it is saved anew.
        if (Heal() && best != null)
            Write()
        // The next record replaces a save that holds none, so the player is told that it is lost.
        if (is_there && best == null)
            Tell(::text.unreadable)
    }

    // Keeps the time if it is a record, and says whether it is.
    function Submit(time) {
        if (best != null && best <= time)
            return false
        best = time
        Write()
        // A banner of the wrong size is found by the save, which has written the time all the same; but until the
        // damaged save is deleted, no later save would be.
        if (Heal())
            Write()
        return true
    }

    function Write() {
        local file = MetafileNew()
        MetafileAddRootWithValue(file, "Best", best)
        WiiSaveSetMetafile(file, SAVE_SLOT)
        WiiSaveSave()
        Note()
    }

    // Keeps the game's words for the error that is pending, if any. The log has the console's words too.
    function Note() {
        local id = WiiGetLastErrorStrId()
        if (!(id in notices))
            return
        local console_words = WiiGetLastErrorText()
        print(console_words)
        // The console's text for a flash without room names the number of blocks to free, and no other number.
        local count = regexp("[0-9]+").search(console_words)
        Tell(format(::text[notices[id]], count != null ? console_words.slice(count.begin, count.end) : "?"))
    }

    function Tell(words) {
        problem = words
        print(words)
    }

    // A damaged save leaves an error pending, which refuses every later save until the save is deleted. Deletes the
    // save, and says whether it did.
    function Heal() {
        if (WiiGetLastErrorStrId() != "WII_NB_ERROR_NAND_07")
            return false
        WiiSaveDelete()
        return true
    }

    // The words to show once, or null.
    function TakeProblem() {
        local words = problem
        problem = null
        return words
    }
}
