<?php

declare(strict_types=1);

// Allgemeine Meldungen
return [
    'welcome' => 'Willkommen, :name!',
    'apples' => '{0} Keine Äpfel|{1} Ein Apfel|[2,*] :count Äpfel',
    'quote' => 'Das ist \'zitiert\' und ein Backslash: \\',
    "double" => "Doppelt \"zitiert\"",
    'nested' => [
        'title' => 'Übersicht', // Seitentitel
        'deeper' => array(
            'one' => 'Eins',
            'two' => 'Zwei'
        ),
    ],
    'joined' => 'Teil eins, ' .
        'Teil zwei',
    'count' => 42,
];
