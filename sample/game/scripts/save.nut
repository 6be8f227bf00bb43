// The best time, kept in the console's flash memory. A save is a fixed number of slots, each an NML file.

const SAVE_SLOT = 0
const SAVE_BYTES = 1024
const ICON_FRAMES = 4 // As many as res/saveBanner/saveIcon.tpl has.

class Save {
    best = null    // Null until the course has been finished.
    problem = null // The console's words for what was wrong with the save, until a screen has shown them.

    constructor() {
        WiiSetGameTitle("Skyroll")
        WiiSaveInit(1, SAVE_BYTES, ICON_FRAMES)
        if (WiiSaveExists()) {
            // A tag lives only as long as a script holds its file.
            local file = WiiSaveGetMetafile(SAVE_SLOT)
            local tag = MetafileGetTypedTag(file, "Best;", TagType_Integer)
            if (MetatagIsValid(tag))
                best = MetatagGetValue(tag)
        }
        // A save of the wrong size is found here. Whatever could be read of it is saved anew.
        if (Heal() && best != null)
            Write()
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
    }

    // A damaged save leaves an error pending, which refuses every later save until the save is deleted. Keeps the
    // error's words for the player, deletes the save, and says whether it did.
    function Heal() {
        if (WiiGetLastErrorStrId() != "WII_NB_ERROR_NAND_07")
            return false
        problem = WiiGetLastErrorText()
        print(problem)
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
