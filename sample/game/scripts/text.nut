// The game's words, in the console's language. Hints name the key, and a controller's button in brackets. The
// notices about the save are the game's own words for the console's errors, whose texts are always in French; each
// fits on one line of its strip.

local translations = {
    EN = {
        play = "Play", music = "Music", rumble = "Rumble", go = "Go!", finished = "Finished!"
        time = "Time", missed = "Gems missed", total = "Total", best = "Best time", record = "New record!"
        goal = "Every gem you miss costs %d seconds"
        choose = "Arrows: choose      Space (A): confirm"
        controls = "Arrows or stick: roll      Space (A): hop"
        pause = "Esc (HOME): pause      Minus: give up"
        again = "Space (A): play again      Backspace (B): menu"
        damaged = "The save was damaged, and has been saved anew"
        unreadable = "The save could not be read"
        no_room = "Not enough room to save. Blocks to free: %s"
        no_files = "Not enough room to save: too many files"
    }
    FR = {
        play = "Jouer", music = "Musique", rumble = "Vibrations", go = "Partez !", finished = "Arrivée !"
        time = "Temps", missed = "Gemmes ratées", total = "Total", best = "Record", record = "Nouveau record !"
        goal = "Chaque gemme ratée coûte %d secondes"
        choose = "Flèches : choisir      Espace (A) : valider"
        controls = "Flèches ou stick : rouler      Espace (A) : sauter"
        pause = "Échap (HOME) : pause      Moins : abandonner"
        again = "Espace (A) : rejouer      Retour arrière (B) : menu"
        damaged = "La sauvegarde était endommagée, elle a été refaite"
        unreadable = "La sauvegarde n'a pas pu être lue"
        no_room = "Pas assez de place pour sauvegarder. Blocs à libérer : %s"
        no_files = "Pas assez de place pour sauvegarder : trop de fichiers"
    }
    ES = {
        play = "Jugar", music = "Música", rumble = "Vibración", go = "¡Ya!", finished = "¡Meta!"
        time = "Tiempo", missed = "Gemas perdidas", total = "Total", best = "Récord", record = "¡Nuevo récord!"
        goal = "Cada gema perdida cuesta %d segundos"
        choose = "Flechas: elegir      Espacio (A): aceptar"
        controls = "Flechas o palanca: rodar      Espacio (A): saltar"
        pause = "Esc (HOME): pausa      Menos: abandonar"
        again = "Espacio (A): otra vez      Retroceso (B): menú"
        damaged = "Los datos guardados estaban dañados y se han rehecho"
        unreadable = "No se han podido leer los datos guardados"
        no_room = "No hay espacio para guardar. Bloques por liberar: %s"
        no_files = "No hay espacio para guardar: demasiados archivos"
    }
    DE = {
        play = "Spielen", music = "Musik", rumble = "Vibration", go = "Los!", finished = "Im Ziel!"
        time = "Zeit", missed = "Juwelen verpasst", total = "Gesamt", best = "Bestzeit", record = "Neuer Rekord!"
        goal = "Jedes verpasste Juwel kostet %d Sekunden"
        choose = "Pfeile: wählen      Leertaste (A): bestätigen"
        controls = "Pfeile oder Stick: rollen      Leertaste (A): hüpfen"
        pause = "Esc (HOME): Pause      Minus: aufgeben"
        again = "Leertaste (A): noch mal      Rücktaste (B): Menü"
        damaged = "Der Spielstand war beschädigt und wurde neu gespeichert"
        unreadable = "Der Spielstand konnte nicht gelesen werden"
        no_room = "Kein Platz zum Speichern. Freizugebende Blöcke: %s"
        no_files = "Kein Platz zum Speichern: zu viele Dateien"
    }
    IT = {
        play = "Gioca", music = "Musica", rumble = "Vibrazione", go = "Via!", finished = "Traguardo!"
        time = "Tempo", missed = "Gemme perse", total = "Totale", best = "Record", record = "Nuovo record!"
        goal = "Ogni gemma persa costa %d secondi"
        choose = "Frecce: scegli      Spazio (A): conferma"
        controls = "Frecce o levetta: rotola      Spazio (A): salta"
        pause = "Esc (HOME): pausa      Meno: abbandona"
        again = "Spazio (A): rigioca      Backspace (B): menu"
        damaged = "Il salvataggio era danneggiato ed è stato rifatto"
        unreadable = "Impossibile leggere il salvataggio"
        no_room = "Spazio insufficiente per salvare. Blocchi da liberare: %s"
        no_files = "Spazio insufficiente per salvare: troppi file"
    }
    NL = {
        play = "Spelen", music = "Muziek", rumble = "Trillen", go = "Start!", finished = "Finish!"
        time = "Tijd", missed = "Juwelen gemist", total = "Totaal", best = "Beste tijd", record = "Nieuw record!"
        goal = "Elk gemist juweel kost %d seconden"
        choose = "Pijlen: kiezen      Spatie (A): bevestigen"
        controls = "Pijlen of stick: rollen      Spatie (A): springen"
        pause = "Esc (HOME): pauze      Min: opgeven"
        again = "Spatie (A): opnieuw      Backspace (B): menu"
        damaged = "De opgeslagen gegevens waren beschadigd en zijn vernieuwd"
        unreadable = "De opgeslagen gegevens konden niet worden gelezen"
        no_room = "Geen ruimte om op te slaan. Vrij te maken blokken: %s"
        no_files = "Geen ruimte om op te slaan: te veel bestanden"
    }
}

text <- translations[SystemGetLocale()]
