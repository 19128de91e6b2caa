<?php

// Allgemeine Meldungen
return [
    'welcome' => 'Willkommen, :name!',
    // Im Warenkorb
    'apples' => '{0} Keine Äpfel|{1} Ein Apfel|[2,*] :count Äpfel', # mit Anzahl
    /* Der Kopf der Seite */
    'nested' => [
        'title' => 'Übersicht', // Seitentitel
        'subtitle' => 'Alles an einem Ort',
    ],
    'count' => 42,
];
