/*
 * Holds the wording of the error screens and of the choices offered on them as constant tables in
 * six languages, and picks the text that suits a region and a language. Code takes a table from
 * `GetErrorMessages` or `GetOptionMessages`, chooses an entry and calls `GetText` on it. Outside
 * Europe an entry's American wording comes first, and its European wording fills the gaps. The
 * text comes back as it is stored, with its marks still in place. The tables are constants made of
 * string literals, so no set-up call is needed, and the returned spans and views stay valid for as
 * long as the program runs.
 */
#include "shell/error/messages.h"

namespace WiiErrorMngr {
namespace {

// Shared by the entries for a missing disc and for a wrong disc, so a change here alters both. The
// order is that of the other lists: English, French, Spanish, German, Italian, Dutch. Those two
// entries add an American text in English only, so French and Spanish outside Europe still come
// from here.
constexpr Translations insert_disc = {"Please insert the @ Disc.", "Veuillez insérer le disque @.",
                                      "Introduce el disco de @.",  "Bitte lege die Disc von @ ein.",
                                      "Inserisci il disco di @.",  "Plaats de disk van @."};

// An entry is the id, the European texts and, where needed, the American ones. Only the place in
// the inner list ties a text to its language. Neighbouring literals are joined, so the comma is
// what ends a translation. Without the one after a French text, French and Spanish would merge,
// German would move to the Spanish place and the Dutch place would stay empty, all without a
// compile error. Where a text is split over several literals, the space between two words has to
// be inside one of them.
constexpr Message errors[] = {
    {"WII_NB_ERROR_NAND_02",
     {"There is not enough available space in the Wii System Memory. Create @ block of free space by either moving "
      "data to an SD Card or deleting data on the Data Management Screen.",
      "Il n'y a pas assez d'espace libre dans la mémoire de la console Wii. Libérez @ bloc(s) en déplaçant des "
      "données vers une carte SD ou en les effaçant sur l'écran de gestion des données.",
      "No hay suficiente espacio libre en la memoria de la consola Wii. Libera @ bloque(s) moviendo datos a una "
      "tarjeta SD o borrándolos en la pantalla de gestión de datos.",
      "Im Speicher der Wii-Konsole ist nicht genug Platz frei. Gib @ Block/Blöcke frei, indem du Daten auf eine SD "
      "Card verschiebst oder im Datenverwaltungsbildschirm löschst.",
      "Lo spazio libero nella memoria della console Wii non è sufficiente. Libera @ blocco/blocchi spostando dei "
      "dati su una scheda SD o cancellandoli nello schermo Gestione dati.",
      "Er is niet genoeg ruimte vrij in het Wii-systeemgeheugen. Maak @ blok(ken) vrij door gegevens naar een "
      "SD-kaart te verplaatsen of in het geheugenbeheer te wissen."},
     {"There is not enough available space in Wii system memory. Create @ block of free space either by moving data"
      " to an SD Card or deleting data in the Wii console's Data Management screen."}},
    {"WII_NB_ERROR_NAND_03",
     {"There is not enough available space in the Wii System Memory. Either move data to an SD Card or delete data "
      "on the Data Management Screen.",
      "Il n'y a pas assez d'espace libre dans la mémoire de la console Wii. Déplacez des données vers une carte SD "
      "ou effacez-en sur l'écran de gestion des données.",
      "No hay suficiente espacio libre en la memoria de la consola Wii. Mueve datos a una tarjeta SD o bórralos en "
      "la pantalla de gestión de datos.",
      "Im Speicher der Wii-Konsole ist nicht genug Platz frei. Verschiebe Daten auf eine SD Card oder lösche sie im"
      " Datenverwaltungsbildschirm.",
      "Lo spazio libero nella memoria della console Wii non è sufficiente. Sposta dei dati su una scheda SD o "
      "cancellali nello schermo Gestione dati.",
      "Er is niet genoeg ruimte vrij in het Wii-systeemgeheugen. Verplaats gegevens naar een SD-kaart of wis ze in "
      "het geheugenbeheer."},
     {"There is not enough available space in Wii system memory. Either move data to an SD Card or delete data in "
      "the Wii console's Data Management screen."}},
    {"WII_NB_ERROR_NAND_07",
     {"The @ file cannot be used because the data is corrupted.",
      "Le fichier de @ est inutilisable car ses données sont endommagées.",
      "El archivo de @ no se puede usar porque los datos están dañados.",
      "Die Datei von @ kann nicht verwendet werden, da die Daten beschädigt sind.",
      "Il file di @ non può essere usato perché i dati sono danneggiati.",
      "Het bestand van @ kan niet worden gebruikt omdat de gegevens beschadigd zijn."},
     {"The file cannot be used because the data is corrupted.",
      "Le fichier est inutilisable car ses données sont endommagées.",
      "El archivo no se puede usar porque los datos están dañados."}},
    {"WII_B_ERROR_NAND_08",
     {"The Wii System Memory has been damaged. Please refer to the Wii Operations Manual for details.",
      "La mémoire de la console Wii est endommagée. Veuillez consulter le mode d'emploi de la console Wii pour plus"
      " d'informations.",
      "La memoria de la consola Wii está dañada. Consulta el manual de instrucciones de la consola Wii para obtener"
      " más información.",
      "Der Speicher der Wii-Konsole ist beschädigt. Weitere Informationen stehen in der Wii-Bedienungsanleitung.",
      "La memoria della console Wii è danneggiata. Per maggiori informazioni consulta il manuale di istruzioni "
      "della console Wii.",
      "Het Wii-systeemgeheugen is beschadigd. Raadpleeg de Wii-handleiding voor meer informatie."},
     {"The Wii system memory has been damaged. Refer to the Wii Operations Manual for details."}},
    {"WII_B_ERROR_NAND_11",
     {"Could not access the Wii System Memory. Please refer to the Wii Operations Manual for details.",
      "Impossible d'accéder à la mémoire de la console Wii. Veuillez consulter le mode d'emploi de la console Wii "
      "pour plus d'informations.",
      "No se ha podido acceder a la memoria de la consola Wii. Consulta el manual de instrucciones de la consola "
      "Wii para obtener más información.",
      "Auf den Speicher der Wii-Konsole konnte nicht zugegriffen werden. Weitere Informationen stehen in der "
      "Wii-Bedienungsanleitung.",
      "Impossibile accedere alla memoria della console Wii. Per maggiori informazioni consulta il manuale di "
      "istruzioni della console Wii.",
      "Het Wii-systeemgeheugen is niet toegankelijk. Raadpleeg de Wii-handleiding voor meer informatie."},
     {"Could not access Wii system memory. Refer to the Wii Operations Manual for details."}},
    {"WII_B_ERROR_NAND_12",
     {"An error occurred during the process of reading from or writing to the Wii System Memory. Please refer to "
      "the Wii Operations Manual for details.",
      "Une erreur est survenue pendant la lecture ou l'écriture de la mémoire de la console Wii. Veuillez consulter"
      " le mode d'emploi de la console Wii pour plus d'informations.",
      "Se ha producido un error al leer o escribir en la memoria de la consola Wii. Consulta el manual de "
      "instrucciones de la consola Wii para obtener más información.",
      "Beim Lesen oder Beschreiben des Speichers der Wii-Konsole ist ein Fehler aufgetreten. Weitere Informationen "
      "stehen in der Wii-Bedienungsanleitung.",
      "Si è verificato un errore durante la lettura o la scrittura della memoria della console Wii. Per maggiori "
      "informazioni consulta il manuale di istruzioni della console Wii.",
      "Er is een fout opgetreden bij het lezen van of schrijven naar het Wii-systeemgeheugen. Raadpleeg de "
      "Wii-handleiding voor meer informatie."},
     {"An error occurred while accessing Wii system memory. Refer to the Wii Operations Manual for details."}},
    {"WII_B_ERROR_WARE_01",
     {"The system file for @ is corrupted. After deleting @ from the Channels management screen, please download @ "
      "from the Wii Shop Channel again. If this message still appears, visit support.vantrelle.example.",
      "Le fichier système de @ est endommagé. Effacez @ sur l'écran de gestion des chaînes, puis téléchargez de "
      "nouveau @ depuis la chaîne boutique Wii. Si ce message persiste, rendez-vous sur support.vantrelle.example.",
      "El archivo de sistema de @ está dañado. Borra @ en la pantalla de gestión de canales y vuelve a descargar @ "
      "del Canal Tienda Wii. Si este mensaje sigue apareciendo, visita support.vantrelle.example.",
      "Die Systemdatei von @ ist beschädigt. Lösche @ in der Kanalverwaltung und lade @ erneut aus dem "
      "Wii-Shop-Kanal herunter. Erscheint diese Meldung weiterhin, besuche support.vantrelle.example.",
      "Il file di sistema di @ è danneggiato. Cancella @ nello schermo di gestione dei canali e scarica di nuovo @ "
      "dal Canale Wii Shop. Se il messaggio compare ancora, visita support.vantrelle.example.",
      "Het systeembestand van @ is beschadigd. Wis @ in het kanalenbeheer en download @ opnieuw via het "
      "Wii-winkelkanaal. Blijft dit bericht verschijnen, ga dan naar support.vantrelle.example."},
     {"The system file for @ is corrupted. After deleting @ from the Data Management screen, please download @ from"
      " the Wii Shop Channel again. If this message still appears, visit support.vantrelle.example."}},
    {"WII_ERR_DVD_01_NO_DISC", insert_disc, {"Please insert the @ disc."}},
    {"WII_ERR_DVD_02_WRONG_DISC", insert_disc, {"Please insert the @ disc."}},
    {"WII_ERR_DVD_03_RETRY",
     {"The Disc could not be read.\nPlease refer to the Wii Operations Manual for details.",
      "Impossible de lire le disque.\nVeuillez consulter le mode d'emploi de la console Wii pour plus "
      "d'informations.",
      "No se ha podido leer el disco.\nConsulta el manual de instrucciones de la consola Wii para obtener más "
      "información.",
      "Die Disc konnte nicht gelesen werden.\nWeitere Informationen stehen in der Wii-Bedienungsanleitung.",
      "Impossibile leggere il disco.\nPer maggiori informazioni consulta il manuale di istruzioni della console "
      "Wii.",
      "De disk kan niet worden gelezen.\nRaadpleeg de Wii-handleiding voor meer informatie."},
     {"The Game Disc could not be read.\nRefer to the Wii Operations Manual for details."}},
    {"WII_ERR_DVD_04_FATAL",
     {"An error has occurred.\n\nPress the EJECT Button, remove the Disc, and turn off the power to the console. "
      "Please refer to the Wii Operations Manual for details.",
      "Une erreur est survenue.\n\nAppuyez sur le bouton EJECT, retirez le disque et éteignez la console. Veuillez "
      "consulter le mode d'emploi de la console Wii pour plus d'informations.",
      "Se ha producido un error.\n\nPulsa el botón EJECT, saca el disco y apaga la consola. Consulta el manual de "
      "instrucciones de la consola Wii para obtener más información.",
      "Ein Fehler ist aufgetreten.\n\nDrücke die EJECT-Taste, entnimm die Disc und schalte die Konsole aus. Weitere"
      " Informationen stehen in der Wii-Bedienungsanleitung.",
      "Si è verificato un errore.\n\nPremi il pulsante EJECT, estrai il disco e spegni la console. Per maggiori "
      "informazioni consulta il manuale di istruzioni della console Wii.",
      "Er is een fout opgetreden.\n\nDruk op de EJECT-knop, verwijder de disk en zet het systeem uit. Raadpleeg de "
      "Wii-handleiding voor meer informatie."},
     {"An error has occurred.\n\nPress the Eject Button, remove the Game Disc, and turn off the power to the "
      "console. Please read the Wii Operations Manual for further instructions."}},
    {"WII_ERR_DVD_LOADING", {"Loading", "Chargement", "Cargando", "Lädt", "Caricamento", "Laden"}},
};

// These have the same layout as the errors, but no count is tied to them, so an entry can be added
// without touching a constant. Three of the four have no American list and show the European
// wording in both regions. The one that leads to the data management screen has an American list
// with all three languages of that region, so there its European texts serve Europe alone.
constexpr Message options[] = {
    {"WII_OPTION_CONTINUE_NO_SAVE",
     {"Continue without saving", "Continuer sans sauvegarder", "Continuar sin guardar", "Ohne Speichern fortfahren",
      "Prosegui senza salvare", "Verdergaan zonder opslaan"}},
    {"WII_OPTION_CONTINUE_NO_SAVE_NO_LOAD",
     {"Continue without saving / loading", "Continuer sans sauvegarder/charger", "Continuar sin guardar/cargar",
      "Ohne Speichern/Laden fortfahren", "Prosegui senza salvare/caricare",
      "Verdergaan zonder te laden of op te slaan"}},
    {"WII_OPTION_RETURN_TO_DATA_MANAGEMENT_SCREEN",
     {"Go to the Data Management Screen", "Accéder à l'écran de gestion des données",
      "Ir a la pantalla de gestión de datos", "Zum Datenverwaltungsbildschirm", "Vai allo schermo Gestione dati",
      "Naar het geheugenbeheer"},
     {"Return to the Wii Menu Data Management Screen", "Retourner à l'écran de gestion des données dans le Menu Wii",
      "Volver a la pantalla de gestión de datos del Menú de Wii"}},
    {"WII_OPTION_DELETE_FILE",
     {"Delete file", "Effacer le fichier", "Borrar datos", "Fehlerhafte Datei löschen", "Cancella il file",
      "Bestand wissen"}},
};

} // namespace

// The view points into a literal and owns nothing. How many marks it holds depends on the entry
// and also on the region: the corrupted channel message has three, the one about missing blocks
// has one, and the corrupted file message has one in its European texts but none in its American
// ones. Code that fills the marks in must therefore cope with none and with several, and cannot
// take the count from another translation of the same message.
std::string_view Message::GetText(int region, LocaleID locale) const
{
    // All six languages are valid here, and the American texts are not looked at. The array's
    // index operator does not check its argument, so `locale` must be below `LocaleCount`. Any
    // region other than `RegionEurope` goes on to the American rules below.
    if (region == RegionEurope)
        return europe[locale];
    // The languages up to Spanish are the ones that exist outside Europe. German, Italian and
    // Dutch end here with an empty view, even though the entry has a European text for them. That
    // view's data pointer is null, so test it with `empty()` before handing it to anything that
    // expects a C string.
    if (locale > LocaleES)
        return {};
    // An empty American text means that the European one applies, not that there is nothing to
    // show. For the missing disc, English gives "Please insert the @ disc." from the American
    // list, while Spanish finds an empty place there and gives "Introduce el disco de @." from the
    // European list. An American text thus cannot be blanked on purpose.
    return america[locale].empty() ? europe[locale] : america[locale];
}

// The index is the `WiiError` value, so entries have to stand in the order of that enumeration.
// Nothing compares the ids with it: two swapped entries would compile and show each other's text.
std::span<const Message, WII_ERR_COUNT> GetErrorMessages()
{
    // A span of fixed extent can be made only from an array of exactly that length. Adding an
    // error to the table without raising `WII_ERR_COUNT`, or the other way round, therefore stops
    // the build here instead of leading to a read past the end.
    return errors;
}

std::span<const Message> GetOptionMessages()
{
    // The span takes its length from the array, so callers should use its `size()` and not a
    // number of their own.
    return options;
}

} // namespace WiiErrorMngr
