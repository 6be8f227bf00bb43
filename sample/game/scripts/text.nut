// The game's words, in the console's language. Hints name the key, and a controller's button in brackets.

local translations = {
    EN = {
        play = "Play", music = "Music", rumble = "Rumble", go = "Go!", finished = "Finished!"
        time = "Time", missed = "Gems missed", total = "Total", best = "Best time", record = "New record!"
        goal = "Every gem you miss costs %d seconds"
        choose = "Arrows: choose      Space (A): confirm"
        controls = "Arrows or stick: roll      Space (A): hop"
        pause = "Esc (HOME): pause      Minus: give up"
        again = "Space (A): play again      Backspace (B): menu"
    }
    FR = {
        play = "Jouer", music = "Musique", rumble = "Vibrations", go = "Partez !", finished = "Arrivée !"
        time = "Temps", missed = "Gemmes ratées", total = "Total", best = "Record", record = "Nouveau record !"
        goal = "Chaque gemme ratée coûte %d secondes"
        choose = "Flèches : choisir      Espace (A) : valider"
        controls = "Flèches ou stick : rouler      Espace (A) : sauter"
        pause = "Échap (HOME) : pause      Moins : abandonner"
        again = "Espace (A) : rejouer      Retour arrière (B) : menu"
    }
    ES = {
        play = "Jugar", music = "Música", rumble = "Vibración", go = "¡Ya!", finished = "¡Meta!"
        time = "Tiempo", missed = "Gemas perdidas", total = "Total", best = "Récord", record = "¡Nuevo récord!"
        goal = "Cada gema perdida cuesta %d segundos"
        choose = "Flechas: elegir      Espacio (A): aceptar"
        controls = "Flechas o palanca: rodar      Espacio (A): saltar"
        pause = "Esc (HOME): pausa      Menos: abandonar"
        again = "Espacio (A): otra vez      Retroceso (B): menú"
    }
    DE = {
        play = "Spielen", music = "Musik", rumble = "Vibration", go = "Los!", finished = "Im Ziel!"
        time = "Zeit", missed = "Juwelen verpasst", total = "Gesamt", best = "Bestzeit", record = "Neuer Rekord!"
        goal = "Jedes verpasste Juwel kostet %d Sekunden"
        choose = "Pfeile: wählen      Leertaste (A): bestätigen"
        controls = "Pfeile oder Stick: rollen      Leertaste (A): hüpfen"
        pause = "Esc (HOME): Pause      Minus: aufgeben"
        again = "Leertaste (A): noch mal      Rücktaste (B): Menü"
    }
    IT = {
        play = "Gioca", music = "Musica", rumble = "Vibrazione", go = "Via!", finished = "Traguardo!"
        time = "Tempo", missed = "Gemme perse", total = "Totale", best = "Record", record = "Nuovo record!"
        goal = "Ogni gemma persa costa %d secondi"
        choose = "Frecce: scegli      Spazio (A): conferma"
        controls = "Frecce o levetta: rotola      Spazio (A): salta"
        pause = "Esc (HOME): pausa      Meno: abbandona"
        again = "Spazio (A): rigioca      Backspace (B): menu"
    }
    NL = {
        play = "Spelen", music = "Muziek", rumble = "Trillen", go = "Start!", finished = "Finish!"
        time = "Tijd", missed = "Juwelen gemist", total = "Totaal", best = "Beste tijd", record = "Nieuw record!"
        goal = "Elk gemist juweel kost %d seconden"
        choose = "Pijlen: kiezen      Spatie (A): bevestigen"
        controls = "Pijlen of stick: rollen      Spatie (A): springen"
        pause = "Esc (HOME): pauze      Min: opgeven"
        again = "Spatie (A): opnieuw      Backspace (B): menu"
    }
}

text <- translations[SystemGetLocale()]
