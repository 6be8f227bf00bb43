// The best time, kept in the console's flash memory. A save is a fixed number of slots, each an NML file.

const SAVE_SLOT = 0
const SAVE_BYTES = 1024
const ICON_FRAMES = 4 // As many as res/saveBanner/saveIcon.tpl has.

class Save {
    best = null // Null until the course has been finished.

    constructor() {
        WiiSetGameTitle("Skyroll")
        WiiSaveInit(1, SAVE_BYTES, ICON_FRAMES)
        if (!WiiSaveExists())
            return

        // A tag lives only as long as a script holds its file.
        local file = WiiSaveGetMetafile(SAVE_SLOT)
        local tag = MetafileGetTypedTag(file, "Best;", TagType_Integer)
        if (MetatagIsValid(tag))
            best = MetatagGetValue(tag)
    }

    // Keeps the time if it is a record, and says whether it is.
    function Submit(time) {
        if (best != null && best <= time)
            return false
        best = time

        local file = MetafileNew()
        MetafileAddRootWithValue(file, "Best", best)
        WiiSaveSetMetafile(file, SAVE_SLOT)
        WiiSaveSave()
        return true
    }
}
