// The game's words, in the console's language.

local translations = {
    EN = {
        play = "Play", music = "Music", rumble = "Rumble", go = "Go!", finished = "Finished!"
        time = "Time", missed = "Gems missed", total = "Total", best = "Best time", record = "New record!"
        goal = "Every gem you miss costs %d seconds"
        controls = "Arrows or stick: roll      A (Space): hop"
        again = "A (Space): play again      B (Backspace): menu"
    }
    FR = {
        play = "Jouer", music = "Musique", rumble = "Vibrations", go = "Partez !", finished = "Arrivée !"
        time = "Temps", missed = "Gemmes ratées", total = "Total", best = "Record", record = "Nouveau record !"
        goal = "Chaque gemme ratée coûte %d secondes"
        controls = "Flèches ou stick : rouler      A (Espace) : sauter"
        again = "A (Espace) : rejouer      B (Retour) : menu"
    }
    ES = {
        play = "Jugar", music = "Música", rumble = "Vibración", go = "¡Ya!", finished = "¡Meta!"
        time = "Tiempo", missed = "Gemas perdidas", total = "Total", best = "Récord", record = "¡Nuevo récord!"
        goal = "Cada gema perdida cuesta %d segundos"
        controls = "Flechas o palanca: rodar      A (Espacio): saltar"
        again = "A (Espacio): otra vez      B (Retroceso): menú"
    }
    DE = {
        play = "Spielen", music = "Musik", rumble = "Vibration", go = "Los!", finished = "Im Ziel!"
        time = "Zeit", missed = "Juwelen verpasst", total = "Gesamt", best = "Bestzeit", record = "Neuer Rekord!"
        goal = "Jedes verpasste Juwel kostet %d Sekunden"
        controls = "Pfeile oder Stick: rollen      A (Leertaste): hüpfen"
        again = "A (Leertaste): noch mal      B (Rücktaste): Menü"
    }
    IT = {
        play = "Gioca", music = "Musica", rumble = "Vibrazione", go = "Via!", finished = "Traguardo!"
        time = "Tempo", missed = "Gemme perse", total = "Totale", best = "Record", record = "Nuovo record!"
        goal = "Ogni gemma persa costa %d secondi"
        controls = "Frecce o levetta: rotola      A (Spazio): salta"
        again = "A (Spazio): rigioca      B (Backspace): menu"
    }
    NL = {
        play = "Spelen", music = "Muziek", rumble = "Trillen", go = "Start!", finished = "Finish!"
        time = "Tijd", missed = "Juwelen gemist", total = "Totaal", best = "Beste tijd", record = "Nieuw record!"
        goal = "Elk gemist juweel kost %d seconden"
        controls = "Pijlen of stick: rollen      A (spatie): springen"
        again = "A (spatie): opnieuw      B (Backspace): menu"
    }
}

text <- translations[SystemGetLocale()]
